import { beforeAll, describe, expect, it } from 'vitest';
import { NO_EXPANSIONS } from '../board/testSupport';
import { sureTownSpots } from '../engine/boardPieces';
import { engine, loadEngine } from '../engine/engine';
import type { ExpansionFlags } from '../engine/gameState';
import { buildGameOptions } from './buildGameOptions';
import { initialChoices, setBotCount, setHumanCount, toggleModule, type SetupChoices } from './setupChoices';
import { startBlocker } from './startBlocker';

beforeAll(async () => {
  await loadEngine();
  engine().seedRandom(7);
});

describe('the town spots the engine is sure of', () => {
  const flags = (on: Partial<ExpansionFlags>): ExpansionFlags => ({ ...NO_EXPANSIONS, ...on });

  it.each<[string, object, number | null]>([
    ['a whole Small board: half of its corners', { radius: 2, boardMode: 'random', expansions: flags({}) }, 27],
    ['a custom board still to be drawn', { radius: 2, boardMode: 'custom', expansions: flags({}) }, null],
    ['a board the engine cannot make', { radius: 99, boardMode: 'random', expansions: flags({}) }, null],
  ])('%s', (_, options, spots) => {
    expect(sureTownSpots(options)).toBe(spots);
  });
});

const tenPlayers = (c: SetupChoices) => setBotCount(setHumanCount(c, 4), 6);

describe('startBlocker', () => {
  it.each<[string, (c: SetupChoices) => SetupChoices, string | null]>([
    ['the fresh screen', (c) => c, null],
    ['ten players with two towns on a Small board', (c) => tenPlayers(c), null],
    [
      'ten players with three towns on a Small board',
      (c) => ({ ...tenPlayers(c), startingTowns: 3 }),
      '10 players with 3 starting towns need 30 town spots, but this board is sure to hold only 27. Choose a larger board or fewer starting towns.',
    ],
    ['ten players with five towns on a Large board', (c) => ({ ...tenPlayers(c), startingTowns: 5, radius: 4 }), null],
    ['too many towns for a board still to be designed', (c) => ({ ...tenPlayers(c), startingTowns: 5, boardMode: 'custom' }), null],
    [
      'a town limit below the starting towns',
      (c) => ({ ...c, startingTowns: 3, pieceMode: 'custom', customLimits: { ...c.customLimits, towns: 2 } }),
      'Each player places 3 starting towns, but the town limit is 2.',
    ],
    [
      'a road limit below the starting towns',
      (c) => ({ ...c, startingTowns: 3, pieceMode: 'custom', customLimits: { ...c.customLimits, roads: 1 } }),
      'Each player places 3 starting roads, but the road limit is 1.',
    ],
    [
      'maritime routes making up for roads with sea',
      (c) => ({ ...toggleModule(c, 'voyagers'), startingTowns: 3, pieceMode: 'custom', customLimits: { ...c.customLimits, roads: 1, maritime: 2 } }),
      null,
    ],
    [
      'too few routes with sea',
      (c) => ({ ...toggleModule(c, 'voyagers'), startingTowns: 3, pieceMode: 'custom', customLimits: { ...c.customLimits, roads: 1, maritime: 1 } }),
      'Each player places 3 starting routes, but roads and maritime routes allow only 2.',
    ],
  ])('%s', (_, choose, reason) => {
    const choices = choose(initialChoices());
    expect(startBlocker(buildGameOptions(choices), choices.humanCount + choices.botCount)).toBe(reason);
  });

  it.each([2, 11])('refuses %i players', (players) => {
    expect(startBlocker(buildGameOptions(initialChoices()), players)).toBe('Seat 3 to 10 players to start.');
  });
});
