// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, within } from '@testing-library/react';
import { catalogue } from '../engine/catalogue';
import { engine, loadEngine } from '../engine/engine';
import type { ExpansionFlags, Harbor, Hex } from '../engine/gameState';
import { BoardEditor } from './BoardEditor';
import { createdState } from '../board/testSupport';

beforeAll(async () => {
  await loadEngine();
  engine().seedRandom(5);
});
afterEach(() => cleanup());

// Every module off.
const noModules = (): ExpansionFlags => catalogue().defaultExpansionFlags;

function open({ radius = 2, expansions = noModules(), playerCount = 3, startingTowns = 2 } = {}) {
  const onComplete = vi.fn<(hexes: Hex[], ports: Record<string, Harbor>) => void>();
  const { container } = render(
    <BoardEditor radius={radius} expansions={expansions} seated={{ playerCount, startingTowns }} onComplete={onComplete} onBack={() => {}} />,
  );
  const panel = () => within(container.querySelector('aside')!);
  return {
    container,
    onComplete,
    clickHex: (id: string) => fireEvent.pointerUp(container.querySelector(`[data-editor-hex="${id}"] polygon`)!),
    panel,
    // Buttons are found by their text: role queries are slow on a board-sized page.
    button: (name: string | RegExp) => panel().getByText(name, { selector: 'button' }) as HTMLButtonElement,
    press: (name: string | RegExp) => fireEvent.click(panel().getByText(name, { selector: 'button' })),
    start: () => panel().getByText(/^(Start Game|Assign all tiles first)$/, { selector: 'button' }) as HTMLButtonElement,
    shownHexes: () => [...container.querySelectorAll('[data-editor-hex]')].map((g) => g.getAttribute('data-editor-hex')),
    viewBox: () => container.querySelector('[data-testid="editor-board"]')!.getAttribute('viewBox'),
  };
}

// Each test draws a whole board with the real engine: slow under a loaded machine.
describe('BoardEditor', { timeout: 30000 }, () => {
  it('ignores the paint and number buttons while no hex is selected, and shows "∅ none" as chosen', () => {
    const editor = open();
    expect(editor.panel().getByText('Click a hex to edit it.')).toBeTruthy();
    expect(editor.button('∅ none').getAttribute('aria-pressed')).toBe('true');
    const before = editor.panel().getByTestId('editor-counts').textContent;
    editor.press('🌊 sea');
    expect(editor.panel().getByTestId('editor-counts').textContent).toBe(before);
    expect(editor.button('8').disabled).toBe(true);
  });

  it('paints the selected hex and hands over exactly the painted board and its harbour', () => {
    const editor = open();
    editor.clickHex('0,0');
    expect(editor.panel().getByText('Selected hex 0,0')).toBeTruthy();
    editor.press('⛰️ ore');
    editor.press('8');
    expect(editor.button('8').getAttribute('aria-pressed')).toBe('true');
    editor.press('Harbors');
    editor.press('2:1 🌾');
    // A corner on the rim: drawn out beyond the board on a short line.
    const rim = [...editor.container.querySelectorAll('[data-editor-vertex]')].find((g) => g.querySelector('line'))!;
    fireEvent.pointerUp(rim);
    fireEvent.click(editor.start());

    const [hexes, ports] = editor.onComplete.mock.lastCall!;
    expect(hexes).toHaveLength(19);
    expect(hexes.find((h) => h.id === '0,0')).toMatchObject({ resource: 'ore', number: 8 });
    expect(Object.values(ports)).toEqual([{ ratio: 2, resource: 'grain' }]);

    // Game creation plays on exactly those tiles and that harbour.
    const players = JSON.stringify([{ name: 'A' }, { name: 'B', isBot: true }, { name: 'C', isBot: true }]);
    const options = JSON.stringify({ radius: 2, boardMode: 'custom', customHexes: hexes, customPorts: ports, expansions: noModules() });
    const game = createdState(players, options);
    expect(game.hexes.map((h) => [h.id, h.resource, h.number])).toEqual(hexes.map((h) => [h.id, h.resource, h.number]));
    expect(game.vertices.filter((v) => v.port).map((v) => [v.id, v.port])).toEqual(Object.entries(ports));
  });

  it('marks a harbour the game would drop and does not hand it over', () => {
    const editor = open();
    editor.press('Harbors');
    editor.press('3:1 Any');
    const inner = [...editor.container.querySelectorAll('[data-editor-vertex]')].find((g) => g.querySelector('line') === null)!;
    fireEvent.pointerUp(inner);
    expect(inner.getAttribute('data-fallen')).toBe('true');
    expect(editor.panel().getByText("1 harbor is not on a coast of the game's board and will be left out.")).toBeTruthy();
    fireEvent.click(editor.start());
    expect(editor.onComplete.mock.lastCall![1]).toEqual({});
  });

  it('draws every tile of an island layout, also without a sea module', () => {
    const editor = open();
    expect(editor.shownHexes()).toHaveLength(19);
    editor.press('🏝️ Islands');
    expect(editor.shownHexes()).toHaveLength(37);
    editor.press('Shape');
    expect(editor.panel().getByText('Hexes in board: 37 / 37')).toBeTruthy();
    editor.press('Tiles');
    editor.press('🏜️ Classic ring');
    expect(editor.shownHexes()).toHaveLength(19);
  });

  it('keeps harbours through "🏜️ Classic ring" and drops them with the island layouts', () => {
    const editor = open();
    editor.press('Harbors');
    fireEvent.click(editor.panel().getByTestId('randomise-harbors'));
    const placed = () => editor.container.querySelectorAll('[data-harbor]').length;
    expect(placed()).toBe(14);
    editor.press('Tiles');
    editor.press('🏜️ Classic ring');
    expect(placed()).toBe(14);
    editor.press('🌊 Single island');
    expect(placed()).toBe(0);
  });

  it('cannot start an empty or unpainted board; "Clear all" shows the whole template', () => {
    const editor = open({ radius: 3 });
    const framed = editor.viewBox();
    editor.press('Shape');
    editor.clickHex('3,0');
    expect(editor.panel().getByText('Hexes in board: 36 / 37')).toBeTruthy();
    editor.press('Clear all');
    expect(editor.start().textContent).toBe('Assign all tiles first');
    expect(editor.start().disabled).toBe(true);
    expect(editor.viewBox()).not.toBe(framed);
    editor.press('Add all');
    editor.press('Tiles');
    editor.press('Clear tiles');
    expect(editor.start().textContent).toBe('Assign all tiles first');
    expect(editor.panel().getByTestId('editor-counts').textContent).toBe('🌲0 🧱0 🐑0 🌾0 ⛰️0 · 🏜️0 · 🌊0 · 🪙0 · ∅37');
  });

  it('keeps the oil overlays when the tiles are cleared', () => {
    const editor = open({ expansions: { ...noModules(), waterSteam: true } });
    const oil = () => editor.container.querySelectorAll('[data-layer="editor-hexes"] text').length;
    editor.clickHex('0,0');
    editor.press('🏜️ desert');
    editor.press('🛢️ oil (layer)');
    expect(editor.panel().getByTestId('editor-counts').textContent).toMatch(/🛢️[1-9]/);
    editor.press('Clear tiles');
    expect(editor.panel().getByTestId('editor-counts').textContent).toMatch(/🛢️[1-9]/);
    expect(oil()).toBe(0);
    expect(editor.start().textContent).toBe('Assign all tiles first');
  });

  it('will not start a board with too few town spots for set-up, and says why', () => {
    const editor = open({ radius: 2, playerCount: 6, startingTowns: 2 });
    editor.press('Shape');
    editor.press('Clear all');
    editor.clickHex('0,0');
    editor.press('Tiles');
    editor.clickHex('0,0');
    editor.press('🌲 wood');
    expect(editor.start().textContent).toBe('Start Game');
    expect(editor.start().disabled).toBe(true);
    expect(editor.panel().getByText(/starting towns need/).textContent).toMatch(/^6 players with 2 starting towns need 12 town spots, but this board is sure to hold only 3\./);
  });
});
