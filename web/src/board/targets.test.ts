import { beforeAll, describe, expect, it } from 'vitest';
import { askAll, type Query } from '../engine/askEngine';
import type { GameState } from '../engine/gameState';
import { engine } from '../engine/engine';
import { targetSets } from './targets';
import { engineGame, fakeAsk, unitAt, withState } from './testSupport';
import type { UiMode } from './uiMode';

let game: GameState;
// Player 0's turn in phase build.
const building = (s: GameState) => {
  s.phase = 'build';
  s.currentPlayer = 0;
};
// States the bots reached in a seeded game: the first set-up town and road,
// and a state in each main turn.
let setupTown: GameState;
let setupRoad: GameState;
const mainTurns: GameState[] = [];
beforeAll(async () => {
  game = await engineGame();
  engine().seedRandom(3);
  const players = JSON.stringify(['Ann', 'Bob', 'Cy'].map((name) => ({ name, isBot: true })));
  let handle = engine().createGameState(players, JSON.stringify({ radius: 3, unlimitedBank: true }));
  const read = () => JSON.parse(engine().stateJson(handle)) as GameState;
  setupTown = read();
  let state = setupTown;
  for (let step = 0; step < 3000 && mainTurns.length < 80; step += 1) {
    // Offers between bots are declined, as a person away from the screen would.
    const next = state.pendingTrade
      ? engine().respondTradeOpAt(handle, false)
      : engine().applyBotCommandAt(handle, engine().decideBotCommandAt(handle));
    engine().releaseState(handle);
    handle = next;
    state = read();
    if (!setupRoad && state.phase === 'setup_road') setupRoad = state;
    if (state.phase === 'build' && mainTurns.at(-1)?.currentPlayer !== state.currentPlayer) mainTurns.push(state);
  }
  engine().releaseState(handle);
});

const sets = (state: GameState, mode: UiMode, rules: Parameters<typeof fakeAsk>[0], selectedUnit: string | null = null, seaModule = false) =>
  targetSets({ state, mode, selectedUnit, seaModule, ask: fakeAsk(rules) });

describe('target sets', () => {
  it('glows the set-up town spots whatever the mode, in one question with the set-up flag', () => {
    const legal = game.vertices.slice(0, 3).map((v) => v.id);
    const asked: Query[] = [];
    const result = targetSets({
      state: game,
      mode: 'city',
      selectedUnit: null,
      seaModule: false,
      ask: fakeAsk({ legalTownSpots: (_p: number, setup: boolean) => (setup ? legal : []) }, asked),
    });
    expect(result.glowVertices).toEqual(new Set(legal));
    expect(asked).toEqual([['legalTownSpots', game.currentPlayer, true]]);
    expect(result.glowEdges.size).toBe(0);
  });

  it('in set-up road glows a side where either a road or a maritime route fits, with a sea module', () => {
    const [roadEdge, seaEdge] = game.edges;
    const state = withState(game, (s) => {
      s.phase = 'setup_road';
      s.setupLastTown = roadEdge.v1;
    });
    const rules = {
      legalRoadEdges: (_p: number, town: string) => (town === roadEdge.v1 ? [roadEdge.id] : []),
      legalMaritimeEdges: (_p: number, town: string) => (town === roadEdge.v1 ? [seaEdge.id] : []),
    };
    expect(sets(state, null, rules, null, true).glowEdges).toEqual(new Set([roadEdge.id, seaEdge.id]));
    expect(sets(state, null, rules, null, false).glowEdges).toEqual(new Set([roadEdge.id]));
  });

  it.each<[UiMode, string, 'glowVertices' | 'glowEdges']>([
    ['town', 'legalTownSpots', 'glowVertices'],
    ['city', 'legalCityUpgrades', 'glowVertices'],
    ['road', 'legalRoadEdges', 'glowEdges'],
    ['maritime', 'legalMaritimeEdges', 'glowEdges'],
  ])('mode %s glows the spots of the engine’s list %s', (mode, list, into) => {
    const state = withState(game, building);
    const spot = into === 'glowVertices' ? game.vertices[4].id : game.edges[4].id;
    const result = sets(state, mode, { [list]: (...args: unknown[]) => (args.includes(true) ? [] : [spot]) });
    expect(result[into]).toEqual(new Set([spot]));
  });

  it.each<[UiMode, string]>([
    ['guard_place', 'canPlaceGuard'],
    ['balloon', 'canLaunchBalloonAt'],
  ])('mode %s glows the corners its predicate allows', (mode, predicate) => {
    const state = withState(game, building);
    const spot = game.vertices[4].id;
    const result = sets(state, mode, { [predicate]: (...args: unknown[]) => args.includes(spot) });
    expect(result.glowVertices).toEqual(new Set([spot]));
  });

  it.each<[string, UiMode, 'vertices' | 'edges', (player: number, spot: string, town: string | null) => Query]>([
    ['set-up town', null, 'vertices', (p, v) => ['canPlaceTown', p, v, true]],
    ['set-up road', null, 'edges', (p, e, town) => ['canPlaceRoad', p, e, town]],
    ['town', 'town', 'vertices', (p, v) => ['canPlaceTown', p, v, false]],
    ['city', 'city', 'vertices', (p, v) => ['canUpgradeCity', p, v]],
    ['road', 'road', 'edges', (p, e) => ['canPlaceRoad', p, e, null]],
  ])('%s: the engine’s list agrees with its own rule for every spot', (name, mode, on, rule) => {
    const legalByRule = (state: GameState) => {
      const spots = state[on].map((s) => s.id);
      const answers = askAll(state, spots.map((id) => rule(state.currentPlayer, id, state.setupLastTown)));
      return spots.filter((_, i) => answers[i] === true);
    };
    const candidates = name === 'set-up town' ? [setupTown] : name === 'set-up road' ? [setupRoad] : mainTurns;
    // The first state where the rule allows something.
    const state = candidates.find((s) => legalByRule(s).length > 0);
    expect(state, `no state of the game allows a ${name}`).toBeDefined();
    const result = targetSets({ state: state!, mode, selectedUnit: null, seaModule: false, ask: (queries) => askAll(state!, queries) });
    expect(on === 'vertices' ? result.glowVertices : result.glowEdges).toEqual(new Set(legalByRule(state!)));
  });

  it('glows nothing in phase build without a mode, nor in other phases', () => {
    const everything = { legalTownSpots: () => [game.vertices[0].id], legalRoadEdges: () => [game.edges[0].id] };
    expect(sets(withState(game, building), null, everything).glowVertices.size).toBe(0);
    expect(sets(withState(game, (s) => void (s.phase = 'roll')), 'town', everything).glowVertices.size).toBe(0);
  });

  it('splits army spots on the own network into glowing and amber by stacking', () => {
    const [free, full] = game.vertices;
    const road = game.edges.find((e) => e.v1 !== free.id && e.v2 !== free.id)!;
    const state = withState(game, (s) => {
      building(s);
      for (const v of s.vertices) if (v.id === free.id || v.id === full.id) Object.assign(v, { owner: 0, type: 'town' });
      for (const e of s.edges) if (e.id === road.id) e.owner = 0;
      s.units = [unitAt('a1', 0, { vertexId: full.id })];
    });
    const result = sets(state, 'army', {
      legalDeploySpots: (kind: string) => (kind === 'army' ? { vertices: [free.id], edges: [] } : {}),
      isOnOwnNetwork: () => true,
      isStackingAllowed: (_k: string, v: string | null) => v === free.id,
    });
    expect(result.glowVertices).toEqual(new Set([free.id]));
    expect(result.amberVertices).toEqual(new Set([full.id]));
    expect(result.amberEdges).toEqual(new Set([road.id]));
  });

  it('marks an own town holding a unit amber in balloon mode', () => {
    const town = game.vertices[0];
    const state = withState(game, (s) => {
      building(s);
      Object.assign(s.vertices[0], { owner: 0, type: 'town' });
      s.units = [unitAt('a1', 0, { vertexId: town.id })];
    });
    const result = sets(state, 'balloon', { canLaunchBalloonAt: () => false });
    expect(result.amberVertices).toEqual(new Set([town.id]));
    expect(result.glowVertices.size).toBe(0);
  });

  it('moves a selected balloon only to corners, and tints no tiles for it', () => {
    const state = withState(game, (s) => {
      building(s);
      s.units = [unitAt('b1', 0, { vertexId: game.vertices[0].id }, 'balloon')];
    });
    const result = sets(state, 'unit_move', { canMoveBalloon: () => true, canMoveUnit: () => true, unitCoveredHexes: () => ['0,0'] }, 'b1');
    expect(result.glowVertices.size).toBe(game.vertices.length);
    expect(result.glowEdges.size).toBe(0);
    expect(result.coveredHexes.size).toBe(0);
    expect(result.selectableUnits).toEqual(new Set(['b1']));
  });

  it('lets a selected army attack enemy units the engine allows and shows its covered tiles', () => {
    const state = withState(game, (s) => {
      building(s);
      s.units = [unitAt('mine', 0, { vertexId: game.vertices[0].id }), unitAt('near', 1, { vertexId: game.vertices[1].id }), unitAt('far', 2, { vertexId: game.vertices[9].id })];
    });
    const result = sets(state, 'unit_attack', { legalUnitAttacks: () => ({ structures: [], units: ['near'], midways: [] }), unitCoveredHexes: () => ['0,0', '1,0'] }, 'mine');
    expect(result.attackTargets).toEqual(new Set(['near']));
    expect(result.selectableUnits).toEqual(new Set(['mine']));
    expect(result.coveredHexes).toEqual(new Set(['0,0', '1,0']));
  });

  it('needs a selected unit in the unit modes; clear_rubble then glows every rubble corner', () => {
    const state = withState(game, (s) => {
      building(s);
      Object.assign(s.vertices[3], { type: 'rubble', owner: null });
      Object.assign(s.vertices[30], { type: 'rubble', owner: null });
      s.units = [unitAt('mine', 0, { vertexId: game.vertices[0].id })];
    });
    expect(sets(state, 'clear_rubble', {}).glowVertices.size).toBe(0);
    expect(sets(state, 'clear_rubble', {}, 'mine').glowVertices).toEqual(new Set([game.vertices[3].id, game.vertices[30].id]));
  });

  it('glows only guards of the current player below level 3 in guard_upgrade', () => {
    const state = withState(game, (s) => {
      building(s);
      s.vertices[0].guard = { owner: 0, level: 3, active: false };
      s.vertices[1].guard = { owner: 0, level: 1, active: false };
      s.vertices[2].guard = { owner: 1, level: 1, active: false };
    });
    expect(sets(state, 'guard_upgrade', {}).glowVertices).toEqual(new Set([game.vertices[1].id]));
  });

  it.each<[UiMode, string, unknown, Partial<Record<'glowVertices' | 'glowEdges' | 'attackTargets', string[]>>]>([
    ['unit_move', 'legalUnitMoves', { vertices: ['v1', 'v2'], edges: ['e1'] }, { glowVertices: ['v1', 'v2'], glowEdges: ['e1'] }],
    ['unit_attack', 'legalUnitAttacks', { structures: ['v3'], units: ['theirs'], midways: ['e2'] }, { glowVertices: ['v3'], glowEdges: [], attackTargets: ['theirs'] }],
    ['break_route', 'legalUnitAttacks', { structures: ['v3'], units: ['theirs'], midways: ['e2'] }, { glowVertices: [], glowEdges: ['e2'], attackTargets: [] }],
    ['unit_move', 'legalUnitMoves', undefined, { glowVertices: [], glowEdges: [] }],
  ])('mode %s lights the selected unit’s targets from one question %s', (mode, name, answer, expected) => {
    const state = withState(game, (s) => {
      building(s);
      s.units = [unitAt('mine', 0, { vertexId: game.vertices[0].id }), unitAt('theirs', 1, { vertexId: game.vertices[1].id })];
    });
    const asked: Query[] = [];
    const result = targetSets({ state, mode, selectedUnit: 'mine', seaModule: false, ask: fakeAsk({ [name]: () => answer }, asked) });
    for (const [key, ids] of Object.entries(expected)) expect(result[key as keyof typeof expected]).toEqual(new Set(ids));
    expect(asked).toEqual([['unitCoveredHexes', 'mine'], [name, 'mine']]);
  });

  it('never offers its own units or balloons as attack targets, whatever the answer holds', () => {
    const state = withState(game, (s) => {
      building(s);
      s.units = [unitAt('mine', 0, { vertexId: game.vertices[0].id }), unitAt('floater', 1, { vertexId: game.vertices[1].id }, 'balloon')];
    });
    const result = sets(state, 'unit_attack', { legalUnitAttacks: () => ({ structures: [], units: ['mine', 'floater'], midways: [] }) }, 'mine');
    expect(result.attackTargets.size).toBe(0);
  });

  it('in fleet mode asks only the own sea corners and maritime routes, and glows the deploy set', () => {
    const sea = game.vertices[0];
    const seaHex = sea.hexes[0];
    const inland = game.vertices.find((v) => !v.hexes.includes(seaHex))!;
    const [lane, road] = game.edges;
    const state = withState(game, (s) => {
      building(s);
      s.hexes.find((h) => h.id === seaHex)!.resource = 'sea';
      for (const v of s.vertices) if (v.id === sea.id || v.id === inland.id) Object.assign(v, { owner: 0, type: 'city' });
      Object.assign(s.edges[0], { owner: 0, isMaritime: true });
      Object.assign(s.edges[1], { owner: 0, isMaritime: false });
    });
    const asked: Query[] = [];
    const result = targetSets({
      state,
      mode: 'fleet',
      selectedUnit: null,
      seaModule: true,
      ask: fakeAsk({ legalDeploySpots: () => ({ vertices: [], edges: [lane.id] }), isOnOwnNetwork: () => true, isStackingAllowed: () => false }, asked),
    });
    expect(result.glowEdges).toEqual(new Set([lane.id]));
    expect(result.amberVertices).toEqual(new Set([sea.id]));
    expect(result.amberEdges.size).toBe(0);
    const spots = asked.flatMap((query) => query.slice(1)).filter((arg) => typeof arg === 'string');
    expect(spots).not.toContain(inland.id);
    expect(spots).not.toContain(road.id);
  });
});
