// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { FakeClock } from '../platform/fakeClock';
import type { BattleRecord } from '../engine/gameState';
import { BattleModal, RollingWarDie } from './BattleModal';
import { DieFace } from './DieFace';

afterEach(cleanup);

const assault: BattleRecord = {
  id: 'b1',
  attackFaces: ['sword', 'sword', 'skull'],
  defenseFaces: ['shield'],
  outcome: 'nothing',
  attack: { sword: 2, shield: 0, skull: 1 },
  defense: { sword: 0, shield: 1, skull: 0 },
  targetVertex: 'v1',
  targetKind: 'town',
  attackerName: 'Ann',
  defenderName: 'Bo',
  attackerColor: '#ef4444',
  defenderColor: '#3b82f6',
};

const footer = () => screen.getByTestId('battle-modal').querySelector('footer')!;

function open(battle: BattleRecord, clock = new FakeClock()) {
  const onClose = vi.fn();
  const view = render(<BattleModal battle={battle} onClose={onClose} clock={clock} />);
  const advance = (ms: number) => act(() => clock.advance(ms));
  return { clock, onClose, view, advance };
}

describe('BattleModal', () => {
  it('rolls until 1,100 ms, reads the dice until 1,750 ms, then shows the outcome and Continue', () => {
    const { advance, onClose } = open(assault);
    expect(footer().textContent).toBe('Rolling…');
    expect(screen.queryByText(/^Atk/)).toBeNull();
    advance(1099);
    expect(footer().textContent).toBe('Rolling…');
    advance(1);
    expect(footer().textContent).toBe('Reading the dice…');
    expect(screen.getByText('Atk ⚔ 2 🛡 0 ☠ 1')).toBeTruthy();
    expect(screen.getByText('Def ⚔ 0 🛡 1 ☠ 0')).toBeTruthy();
    expect(screen.queryByText('Continue')).toBeNull();
    advance(649);
    expect(footer().textContent).toBe('Reading the dice…');
    advance(1);
    expect(screen.getByText('Held!')).toBeTruthy();
    expect(screen.getByText('Not enough swords — the defense stands.')).toBeTruthy();
    fireEvent.click(screen.getByText('Continue'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('starts a new battle again at the roll, and the old timers do not move it on', () => {
    const { advance, view, clock, onClose } = open(assault);
    advance(1000);
    view.rerender(<BattleModal battle={{ ...assault, id: 'b2', outcome: 'conquer' }} onClose={onClose} clock={clock} />);
    expect(footer().textContent).toBe('Rolling…');
    advance(100); // the first battle's reveal mark
    expect(footer().textContent).toBe('Rolling…');
    advance(650); // the first battle's result mark
    expect(footer().textContent).toBe('Rolling…');
    advance(349);
    expect(footer().textContent).toBe('Rolling…');
    advance(1);
    expect(footer().textContent).toBe('Reading the dice…');
    advance(650);
    expect(screen.getByText('Conquered!')).toBeTruthy();
  });

  it('cancels its timers when it closes', () => {
    const { view, clock, onClose } = open(assault);
    view.rerender(<BattleModal battle={null} onClose={onClose} clock={clock} />);
    expect(screen.queryByTestId('battle-modal')).toBeNull();
    expect(() => act(() => clock.advance(2000))).not.toThrow();
  });

  it.each([
    ['a conquered unit', { targetUnit: 'u9', targetVertex: undefined, targetKind: 'army', outcome: 'conquer' }, 'Captured!', 'You take control of the enemy unit.', 'Unit clash'],
    ['a razed city', { targetKind: 'city', outcome: 'destroy' }, 'Destroyed!', 'Skulls ≥ shields — the target is razed.', 'Assault'],
    ['an unknown outcome', { outcome: 'draw' }, 'Held!', 'Not enough swords — the defense stands.', 'Assault'],
    ['a destroyed fleet', { targetUnit: 'u2', targetKind: 'fleet', outcome: 'destroy' }, 'Destroyed!', 'The enemy unit is wiped out.', 'Unit clash'],
  ])('reads %s', (_name, over, title, line, label) => {
    const { advance } = open({ ...assault, ...over } as BattleRecord);
    advance(1750);
    expect(screen.getByText(title)).toBeTruthy();
    expect(screen.getByText(line)).toBeTruthy();
    expect(screen.getByText(label)).toBeTruthy();
  });

  it('names missing sides and shows a defender without dice', () => {
    const bare: BattleRecord = { id: 'b3', attackFaces: ['sword'], defenseFaces: [], defense: { sword: 0, shield: 0, skull: 0 } };
    const { advance } = open(bare);
    expect(screen.getByRole('heading').textContent).toBe('Attacker vs Defender');
    expect(screen.getByText('Attacker attacks Defender’s settlement')).toBeTruthy();
    expect(screen.getByText('Battle')).toBeTruthy();
    expect(screen.getByText('No defense dice')).toBeTruthy();
    advance(1100);
    expect(screen.getByText('Def ⚔ 0 🛡 0 ☠ 0')).toBeTruthy();
    expect(screen.queryByText(/^Atk/)).toBeNull();
  });

  it.each([
    ['nothing', false],
    ['destroy', true],
  ])('shows the gap note for a gap fight ending in %s: %s', (outcome, shown) => {
    const { advance } = open({ ...assault, targetUnit: 'u1', gapEdge: 'e4', outcome });
    advance(1750);
    expect(!!screen.queryByText('Gap fight — empty midway stays empty; enemy route can change hands.')).toBe(shown);
  });

  it('shows each die’s true face from the reveal on', () => {
    const { advance } = open(assault);
    const dice = () => [...document.querySelectorAll('[data-war-die]')].map((d) => d.getAttribute('data-war-die'));
    expect(dice()).toEqual(['rolling', 'rolling', 'rolling', 'rolling']);
    advance(1100);
    expect(dice()).toEqual(['sword', 'sword', 'skull', 'shield']);
  });
});

describe('RollingWarDie', () => {
  it('steps through the faces every 75 ms once its delay has passed', () => {
    const clock = new FakeClock();
    render(<RollingWarDie face="shield" rolling delay={80} clock={clock} />);
    const die = document.querySelector('[data-war-die]') as HTMLElement;
    const seen = () => die.getAttribute('title');
    const first = seen();
    act(() => clock.advance(79));
    expect(seen()).toBe(first);
    const order = ['Sword', 'Shield', 'Skull'];
    act(() => clock.advance(1));
    expect(seen()).toBe(order[(order.indexOf(first!) + 1) % 3]);
    act(() => clock.advance(75));
    expect(seen()).toBe(order[(order.indexOf(first!) + 2) % 3]);
    expect(die.style.animationDelay).toBe('80ms');
  });

  it('shows a sword before any face is known and for a face outside the table', () => {
    render(
      <>
        <RollingWarDie face={null} />
        <RollingWarDie face="banana" />
      </>,
    );
    expect([...document.querySelectorAll('[data-war-die]')].map((d) => d.getAttribute('title'))).toEqual(['Sword', 'Sword']);
  });
});

describe('DieFace', () => {
  const pips = (value: number) =>
    [...render(<DieFace value={value} size={50} />).container.querySelectorAll('[data-pip]')].map((c) => [Number(c.getAttribute('cx')), Number(c.getAttribute('cy'))]);

  it('draws six as two columns of three and an unknown value blank', () => {
    expect(pips(6)).toEqual([[13, 13], [37, 13], [13, 25], [37, 25], [13, 37], [37, 37]]);
    cleanup();
    expect(pips(0)).toEqual([]);
  });
});
