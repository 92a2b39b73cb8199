// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { loadEngine } from '../engine/engine';
import { BUILD_COST_LINE } from '../setup/BuildCosts';
import { RulesText } from './RulesText';
import { RulesWindow } from './RulesWindow';

// The modules' tabs carry the engine's names for them.
beforeAll(async () => {
  await loadEngine();
});
afterEach(() => cleanup());

// Plain DOM queries: role queries are slow on a page of prose.
const windowBox = () => screen.getByTestId('rules-window');
const tabs = () => [...windowBox().querySelectorAll('[role="tab"]')];
const openTab = () => windowBox().querySelector('[role="tab"][aria-selected="true"]')!.textContent;
const pressTab = (label: string) => fireEvent.click(tabs().find((t) => t.textContent === label)!);
const headings = () => [...windowBox().querySelectorAll('h3')].map((h) => h.textContent);
const bold = () => [...windowBox().querySelectorAll('b')].map((b) => b.textContent);

// The tab bar's labels in order, and on each tab a few of its sections and
// of the names its text quotes.
const TABS: [label: string, sections: string[], quoted: string[]][] = [
  ["Brenni's", ['Goal', 'Town placement', 'Rolling a 7 (Bandit)'], ['⚔️ Guard', '🎁 Bounty']],
  ['Voyagers', ['Voyagers Overview', 'Gold Fields', 'Pirate'], []],
  ['Cities & Guards', ['Cities & Guards Overview', 'Raiders', 'Progress Cards'], []],
  ['Lakes & Markets', ['Lakes & Markets Overview', 'Fish Trades', 'Harbor Crown'], []],
  ['Empires', ['Empires Overview', 'Combat', 'Elimination'], ['Turn on Empires + all modules']],
  ['Water & Steam', ['Water & Steam Overview', 'Balloon', 'Fog of War'], ['Send them to the fog']],
  ['Bots', ['Two knobs', 'Difficulty', 'Empires aggression'], []],
];

describe('RulesWindow', () => {
  it('opens on the base tab and shows each tab of the bar with its sections', () => {
    render(<RulesWindow onClose={() => {}} />);
    expect(openTab()).toBe("Brenni's");
    expect(tabs().map((t) => t.textContent)).toEqual(TABS.map(([label]) => label));
    for (const [label, sections, quoted] of TABS) {
      pressTab(label);
      expect(openTab()).toBe(label);
      expect(headings()).toEqual(expect.arrayContaining(sections));
      for (const text of quoted) expect(screen.getByTestId('rules-text').textContent).toContain(text);
    }
  });

  it('gives the build costs of the set-up screen and the bold names the rules quote', () => {
    render(<RulesWindow onClose={() => {}} />);
    expect(screen.getByText(BUILD_COST_LINE)).toBeTruthy();
    pressTab('Bots');
    expect(bold()).toEqual(['Difficulty (1–5)', 'Aggression (0–4)', '5 Master', '4 Sharp', '3 Standard', '2 Casual', '1 Novice', '0 Passive', '1 Guard', '2 Barrier', '3 Resources', '4 Exterminate']);
  });

  it('opens on the tab it is given, again after it is reopened', () => {
    const { unmount } = render(<RulesWindow onClose={() => {}} defaultTab="waterSteam" />);
    expect(openTab()).toBe('Water & Steam');
    pressTab('Voyagers');
    unmount();
    render(<RulesWindow onClose={() => {}} defaultTab="waterSteam" />);
    expect(openTab()).toBe('Water & Steam');
  });

  it('moves by its title bar until the pointer is released or leaves it', () => {
    render(<RulesWindow onClose={() => {}} />);
    expect([windowBox().style.left, windowBox().style.top]).toEqual(['90px', '80px']);
    fireEvent.mouseDown(screen.getByTestId('rules-title-bar'), { button: 0, clientX: 100, clientY: 100 });
    fireEvent.mouseMove(windowBox(), { clientX: 40, clientY: 130 });
    expect([windowBox().style.left, windowBox().style.top]).toEqual(['30px', '110px']);
    fireEvent.mouseLeave(windowBox());
    fireEvent.mouseMove(windowBox(), { clientX: 300, clientY: 300 });
    expect([windowBox().style.left, windowBox().style.top]).toEqual(['30px', '110px']);
    // A move over the text without a drag started on the title bar moves nothing.
    fireEvent.mouseDown(screen.getByTestId('rules-text'), { button: 0, clientX: 100, clientY: 100 });
    fireEvent.mouseMove(windowBox(), { clientX: 200, clientY: 200 });
    expect(windowBox().style.left).toBe('30px');
  });

  it('closes with its button and with Escape', () => {
    const onClose = vi.fn();
    render(<RulesWindow onClose={onClose} />);
    fireEvent.click(windowBox().querySelector('button[aria-label="Close rules"]')!);
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.keyDown(window, { key: 'Enter' });
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('draws nothing for an id of no tab', () => {
    const { container } = render(<RulesText tab="toString" />);
    expect(container.innerHTML).toBe('');
  });
});
