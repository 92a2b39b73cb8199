import { beforeAll, describe, expect, it } from 'vitest';
import { NO_EXPANSIONS } from '../board/testSupport';
import { engine, loadEngine } from '../engine/engine';
import type { ExpansionFlags } from '../engine/gameState';
import { buildGameOptions } from './buildGameOptions';
import { initialChoices, setBotCount, setHumanCount, toggleModule, type SetupChoices } from './setupChoices';
import { startBlocker } from './startBlocker';
import { fewestCorners, sureTownSpots } from './townCapacity';

beforeAll(async () => {
  await loadEngine();
  engine().seedRandom(7);
});

interface Board {
  hexes: { id: string; resource: string }[];
  vertices: { id: string; hexes: string[] }[];
  vertexAdj: Record<string, string[]>;
}

const generate = (request: object): Board => JSON.parse(engine().generateBoard(JSON.stringify(request)));

// The corners that may hold a town, split into the two classes in which no
// two corners are neighbours.
function townCornerClasses(board: Board, anyCorner: boolean): [string[], string[]] {
  const land = new Set(board.hexes.filter((h) => anyCorner || h.resource !== 'sea').map((h) => h.id));
  const eligible = new Set(board.vertices.filter((v) => v.hexes.some((h) => land.has(h))).map((v) => v.id));
  const side = new Map<string, 0 | 1>();
  for (const start of eligible) {
    if (side.has(start)) continue;
    side.set(start, 0);
    const queue = [start];
    while (queue.length) {
      const v = queue.shift()!;
      for (const w of board.vertexAdj[v]) {
        if (!eligible.has(w)) continue;
        if (!side.has(w)) {
          side.set(w, side.get(v) === 0 ? 1 : 0);
          queue.push(w);
        } else expect(side.get(w)).not.toBe(side.get(v));
      }
    }
  }
  const ids = [...eligible];
  return [ids.filter((v) => side.get(v) === 0), ids.filter((v) => side.get(v) === 1)];
}

// The most corners that can be paired along sides; with a perfect pairing
// no arrangement of towns beats half of the corners.
function maximumPairing(board: Board, [left]: [string[], string[]]): number {
  const partner = new Map<string, string>();
  const tryPair = (v: string, seen: Set<string>): boolean => {
    for (const w of board.vertexAdj[v]) {
      if (seen.has(w)) continue;
      seen.add(w);
      const other = partner.get(w);
      if (other === undefined || tryPair(other, seen)) {
        partner.set(w, v);
        return true;
      }
    }
    return false;
  };
  return left.filter((v) => tryPair(v, new Set())).length;
}

const base = { boardMode: 'random' as const, mapGeography: 'ring' as const };
const flags = (on: Partial<ExpansionFlags>): ExpansionFlags => ({ ...NO_EXPANSIONS, ...on });

describe('sureTownSpots', () => {
  it.each([2, 3])('is exactly the most towns a whole board of radius %i can hold', (radius) => {
    const board = generate({ radius });
    const classes = townCornerClasses(board, false);
    expect(maximumPairing(board, classes)).toBe(board.vertices.length / 2);
    expect(sureTownSpots({ ...base, radius, expansions: flags({}) })).toBe(board.vertices.length / 2);
  });

  it.each([
    ['Voyagers islands', flags({ voyagers: true }), 'islands'],
    ['Empires fleets islands', flags({ empires: true, empiresMaritime: true }), 'islands'],
    ['Voyagers single island', flags({ voyagers: true }), 'ring'],
    ['Water & Steam islands', flags({ waterSteam: true }), 'islands'],
  ] as const)('never promises more than a generated %s map holds', (_, expansions, mapGeography) => {
    for (const radius of [2, 3]) {
      const sure = sureTownSpots({ radius, boardMode: 'random', expansions, mapGeography })!;
      for (let sample = 0; sample < 5; sample += 1) {
        const classes = townCornerClasses(generate({ radius, expansions, mapGeography }), expansions.waterSteam);
        expect(Math.max(classes[0].length, classes[1].length)).toBeGreaterThanOrEqual(sure);
      }
    }
  });

  it('counts the corners of a compact patch of tiles', () => {
    expect([1, 7, 19, 37].map(fewestCorners)).toEqual([6, 24, 54, 96]);
  });

  it('leaves a custom board to the editor', () => {
    expect(sureTownSpots({ ...base, boardMode: 'custom', radius: 2, expansions: flags({}) })).toBeNull();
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
