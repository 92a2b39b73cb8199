import { beforeAll, describe, expect, it } from 'vitest';
import { createdState, NO_EXPANSIONS } from '../board/testSupport';
import { loadEngine } from '../engine/engine';
import { buildGameOptions, type SetupGameOptions } from './buildGameOptions';
import { DEFAULT_PIECE_LIMITS } from './pieceLimits';
import {
  chooseBaseGame,
  initialChoices,
  setBotCount,
  setDeathmatch,
  setFog,
  stepVpTarget,
  toggleModule,
  turnOnEmpiresPackage,
  type ExpansionFlag,
  type SetupChoices,
} from './setupChoices';

beforeAll(() => loadEngine());

type Step = (c: SetupChoices) => SetupChoices;
const run = (steps: Step[]) => steps.reduce((c, step) => step(c), initialChoices());
const toggle = (flag: ExpansionFlag): Step => (c) => toggleModule(c, flag);
const set = (patch: Partial<SetupChoices>): Step => (c) => ({ ...c, ...patch });

const noFog = { enabled: false, fogTiles: false, fogEnemy: false, fogPorts: false };
const allFog = { enabled: true, fogTiles: true, fogEnemy: true, fogPorts: true };

// Each scenario: the user's steps from a fresh screen and the members that
// the case is about.
const scenarios: [string, Step[], Partial<SetupGameOptions>][] = [
  ['Empires on raises the target to 13', [toggle('empires')], { vpTarget: 13, expansions: { ...NO_EXPANSIONS, empires: true } }],
  ['"+" after Empires gives 14, kept when Empires goes off', [toggle('empires'), (c) => stepVpTarget(c, 1), toggle('empires')], { vpTarget: 14 }],
  [
    'Empires off by its module button clears its options and Deathmatch',
    [
      toggle('empires'),
      toggle('empiresMaritime'),
      toggle('empiresShoreChoice'),
      toggle('empiresRubbleClear'),
      (c) => setDeathmatch(c, true),
      toggle('empires'),
    ],
    { deathmatch: false, expansions: NO_EXPANSIONS },
  ],
  [
    'the base button while Deathmatch is on sends no Deathmatch',
    [toggle('empires'), (c) => setDeathmatch(c, true), chooseBaseGame],
    { deathmatch: false, unlimitedBank: true },
  ],
  [
    'Empires on again after the base button brings Deathmatch back',
    [toggle('empires'), (c) => setDeathmatch(c, true), chooseBaseGame, toggle('empires')],
    { deathmatch: true },
  ],
  [
    'Deathmatch on: unlimited pieces with 20 forces, doctrine 4',
    [toggle('empires'), (c) => setDeathmatch(c, true)],
    {
      deathmatch: true,
      unlimitedBank: true,
      botArmyAggression: 4,
      vpTarget: 13,
      pieceLimits: { roads: 999, towns: 999, cities: 999, maritime: 999, guards: 999, forces: 20, resourceCards: 999, devCards: 999 },
    },
  ],
  [
    'Deathmatch on, then "Default"',
    [toggle('empires'), (c) => setDeathmatch(c, true), set({ pieceMode: 'default' })],
    { deathmatch: true, unlimitedBank: false, pieceLimits: DEFAULT_PIECE_LIMITS },
  ],
  [
    'Deathmatch on, then "Custom" keeps the raised forces',
    [toggle('empires'), (c) => setDeathmatch(c, true), set({ pieceMode: 'custom' })],
    { unlimitedBank: false, pieceLimits: { ...DEFAULT_PIECE_LIMITS, forces: 20 } },
  ],
  [
    'Water & Steam on turns all fog on, with sea',
    [toggle('waterSteam')],
    { mapGeography: 'islands', expansions: { ...NO_EXPANSIONS, waterSteam: true }, fogOfWar: allFog },
  ],
  [
    'fog disabled sends the other three as they stand',
    [toggle('waterSteam'), (c) => setFog(c, 'fogPorts', false), (c) => setFog(c, 'enabled', false)],
    { fogOfWar: { enabled: false, fogTiles: true, fogEnemy: true, fogPorts: false } },
  ],
  [
    'Voyagers on a single island',
    [toggle('voyagers'), set({ mapGeography: 'ring' })],
    { mapGeography: 'ring', expansions: { ...NO_EXPANSIONS, voyagers: true }, fogOfWar: noFog },
  ],
  [
    'the Empires package',
    [toggle('empires'), turnOnEmpiresPackage],
    {
      vpTarget: 13,
      mapGeography: 'islands',
      expansions: { ...NO_EXPANSIONS, voyagers: true, citiesGuards: true, lakesMarkets: true, empires: true, empiresMaritime: true, waterSteam: true },
      fogOfWar: allFog,
    },
  ],
  [
    'a seat choice, board, sevens and towns',
    [set({ seatChoice: 2, radius: 4, boardMode: 'classic', sevenMode: 'tax_only', startingTowns: 3 })],
    { seat: 2, radius: 4, boardMode: 'classic', sevenMode: 'tax_only', startingTowns: 3 },
  ],
  ['"Your seat" 5 with the players lowered to 4', [(c) => setBotCount(c, 4), set({ seatChoice: 5 }), (c) => setBotCount(c, 3)], { seat: null }],
];

describe('buildGameOptions', () => {
  it.each(scenarios)('%s', (_, steps, expected) => {
    expect(buildGameOptions(run(steps))).toMatchObject(expected);
  });

  it('sends the whole document of a fresh screen', () => {
    expect(buildGameOptions(initialChoices())).toEqual({
      radius: 2,
      boardMode: 'random',
      seat: null,
      vpTarget: 10,
      sevenMode: 'normal',
      startingTowns: 2,
      expansions: NO_EXPANSIONS,
      mapGeography: 'ring',
      pieceLimits: { roads: 15, towns: 5, cities: 4, maritime: 15, guards: 6, forces: 5, resourceCards: 999, devCards: 999 },
      botArmyAggression: 0,
      botDifficulty: 3,
      deathmatch: false,
      unlimitedBank: false,
      fogOfWar: noFog,
    });
  });

  it('lists its keys in the order the room shows them', () => {
    expect(Object.keys(buildGameOptions(initialChoices()))).toEqual([
      'radius', 'boardMode', 'seat', 'vpTarget', 'sevenMode', 'startingTowns', 'expansions',
      'mapGeography', 'pieceLimits', 'botArmyAggression', 'botDifficulty', 'deathmatch', 'unlimitedBank', 'fogOfWar',
    ]);
  });

  it('never sends a seat on LAN', () => {
    expect(buildGameOptions(run([set({ seatChoice: 3 })]), { lan: true }).seat).toBeNull();
  });

  it('describes the same pieces the engine gives a game that names no limits', () => {
    const players = JSON.stringify([{ name: 'A', isBot: false }, { name: 'B', isBot: true }, { name: 'C', isBot: true }]);
    const expansions = { citiesGuards: true, empires: true, empiresMaritime: true };
    const state = createdState(players, JSON.stringify({ expansions }));
    const { roads, towns, cities, maritime, guards, forces } = DEFAULT_PIECE_LIMITS;
    expect(state.players[0].pieces).toEqual({ roads, towns, cities, maritime, guards });
    expect(state.players[0].forces).toBe(forces);
  });

  it('is accepted by game creation as it stands', () => {
    const players = JSON.stringify([{ name: 'A', isBot: false }, { name: 'B', isBot: true }, { name: 'C', isBot: true }]);
    const options = buildGameOptions(run([toggle('empires'), turnOnEmpiresPackage, (c) => setDeathmatch(c, true)]));
    const state = createdState(players, JSON.stringify(options));
    expect([state.vpTarget, state.deathmatch, state.botArmyAggression]).toEqual([13, true, 4]);
  });
});
