import { beforeAll, describe, expect, it } from 'vitest';
import { showsNumberToken } from '../board/drawingRules';
import { loadEngine } from '../engine/engine';
import type { Hex } from '../engine/gameState';
import { clearTiles, isChoiceOf, paintChoices, paintHex, randomNumbers, shuffleResources, takesNumber, type Draws, type PaintChoice } from './painting';

beforeAll(() => loadEngine());

// Fixed draws, so each case says which number a painted hex gets.
const draws: Draws = { token: () => 9, baseResource: () => 'ore' };

const hex = (resource: Hex['resource'], number: number | null = null, overlay?: Hex['overlay']): Hex => ({
  id: '0,0',
  q: 0,
  r: 0,
  x: 0,
  y: 0,
  resource,
  number,
  ...(overlay ? { overlay } : {}),
});

describe('painting a hex', () => {
  const cases: { on: Hex; choice: PaintChoice; gives: Partial<Hex> | 'unchanged'; overlay?: Hex['overlay'] }[] = [
    { on: hex('gold', 5), choice: 'fish-lake', gives: 'unchanged' },
    { on: hex('desert'), choice: 'fish-lake', gives: 'unchanged' },
    { on: hex('sea'), choice: 'fish-lake', gives: { resource: 'fish', number: 9 } },
    { on: hex('sea', 4, 'oil'), choice: 'fish-lake', gives: { resource: 'fish', number: 4 } },
    { on: hex('wood', 5), choice: 'oil', gives: 'unchanged' },
    { on: hex('desert'), choice: 'oil', gives: { resource: 'desert', number: 9 }, overlay: 'oil' },
    { on: hex('sea', 3), choice: 'oil', gives: { resource: 'sea', number: 3 }, overlay: 'oil' },
    { on: hex('wood', 5), choice: 'fish-layer', gives: 'unchanged' },
    { on: hex('sea'), choice: 'fish-layer', gives: { resource: 'sea', number: 9 }, overlay: 'fish' },
    { on: hex('wood', 6, 'oil'), choice: 'sea', gives: { resource: 'sea', number: null } },
    { on: hex('desert', 8, 'oil'), choice: 'desert', gives: { resource: 'desert', number: null } },
    { on: hex('brick', 6), choice: 'none', gives: { resource: null, number: null } },
    { on: hex('brick', 6), choice: 'grain', gives: { resource: 'grain', number: 6 } },
    { on: hex('sea'), choice: 'gold', gives: { resource: 'gold', number: 9 } },
    { on: hex('sea', null, 'fish'), choice: 'random', gives: { resource: 'ore', number: 9 } },
  ];
  it.each(cases)('$choice on $on.resource ($on.number, $on.overlay)', ({ on, choice, gives, overlay }) => {
    const painted = paintHex(on, choice, draws);
    if (gives === 'unchanged') {
      expect(painted).toBe(on);
      return;
    }
    expect(painted).toMatchObject(gives);
    expect(painted.overlay).toBe(overlay);
  });

  it('shows the token of a desert that got oil', () => {
    expect(showsNumberToken(paintHex(hex('desert'), 'oil', draws))).toBe(true);
  });
});

describe('the button a hex shows as its own', () => {
  it('is "∅ none" alone while no hex is selected', () => {
    const all = paintChoices({ lakes: true, steam: true });
    expect(all.filter((choice) => isChoiceOf(null, choice))).toEqual(['none']);
  });

  it.each([
    [hex('fish', 5), 'fish-lake'],
    [hex('sea', 5, 'fish'), 'fish-layer'],
    [hex('desert', 5, 'oil'), 'oil'],
    [hex('sea', 5, 'oil'), 'oil'],
    [hex(null), 'none'],
    [hex('wood', 5), 'wood'],
    [hex('sea'), 'sea'],
  ] as [Hex, PaintChoice][])('%o shows %s', (tile, choice) => {
    const all = paintChoices({ lakes: true, steam: true });
    expect(all.filter((c) => isChoiceOf(tile, c))).toEqual([choice]);
  });
});

describe('the paint choices', () => {
  it('add the lake with lakes and the layers with steam, before Random and none', () => {
    const base = ['wood', 'brick', 'sheep', 'grain', 'ore', 'desert', 'sea', 'gold'];
    expect(paintChoices({ lakes: false, steam: false })).toEqual([...base, 'random', 'none']);
    expect(paintChoices({ lakes: true, steam: true })).toEqual([...base, 'fish-lake', 'oil', 'fish-layer', 'random', 'none']);
  });
});

describe('numbers', () => {
  it.each([
    [null, false],
    [hex(null), false],
    [hex('desert'), false],
    [hex('sea'), false],
    [hex('sea', 5, 'fish'), true],
    [hex('gold'), true],
    [hex('fish'), true],
  ] as [Hex | null, boolean][])('%o takes a number: %s', (tile, takes) => {
    expect(takesNumber(tile)).toBe(takes);
  });

  it('"🎲 Numbers" renumbers only the active tiles that carry a token', () => {
    const tiles = [
      { ...hex('wood', 2), id: 'a' },
      { ...hex('desert'), id: 'b' },
      { ...hex('sea', 3, 'oil'), id: 'c' },
      { ...hex('ore', 4), id: 'd' },
    ];
    const numbers = randomNumbers(tiles, new Set(['a', 'b', 'c']), draws).map((t) => t.number);
    expect(numbers).toEqual([9, null, 9, 4]);
  });
});

describe('board-wide steps', () => {
  it('"Clear tiles" empties every tile but keeps the overlays', () => {
    const cleared = clearTiles([hex('desert', 5, 'oil'), { ...hex('wood', 6), id: 'b' }]);
    expect(cleared.map((t) => [t.resource, t.number, t.overlay])).toEqual([
      [null, null, 'oil'],
      [null, null, undefined],
    ]);
  });

  it('"🎲 Resources" deals the active resources anew and leaves numbers, overlays and other tiles', () => {
    const resources = ['wood', 'wood', 'brick', 'sheep', 'grain', 'ore', 'ore', 'sheep'] as const;
    const tiles: Hex[] = [
      ...resources.map((resource, i) => ({ ...hex(resource, i + 2), id: `r${i}` })),
      { ...hex('sea', 5, 'fish'), id: 's' },
      { ...hex('gold', 6), id: 'g' },
      { ...hex('wood', 8), id: 'inactive' },
    ];
    const active = new Set(tiles.filter((t) => t.id !== 'inactive').map((t) => t.id));
    const dealt = shuffleResources(tiles, active);
    expect(dealt.map((t) => t.number)).toEqual(tiles.map((t) => t.number));
    expect(dealt.slice(0, 8).map((t) => t.resource).sort()).toEqual([...resources].sort());
    expect(dealt.slice(8)).toEqual(tiles.slice(8));
  });
});
