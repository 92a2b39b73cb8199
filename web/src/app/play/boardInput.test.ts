import { beforeAll, describe, expect, it } from 'vitest';
import { askAll, type Query } from '../../engine/askEngine';
import type { GameState } from '../../engine/gameState';
import { engineGame, fakeAsk, withState } from '../../board/testSupport';
import { HINTS, OCCUPIED_HINT, confirmSetupPick, onEdgeClick, onHexClick, onUnitClick, onVertexClick, type InputState } from './boardInput';

let game: GameState;
beforeAll(async () => {
  game = await engineGame();
});
const idle: InputState = { mode: null, selectedUnit: null, setupPick: null };

describe('set-up picks', () => {
  it('picks a legal set-up corner, un-picks it on the second click, ignores an illegal one', () => {
    const v = game.vertices[2].id;
    const ask = fakeAsk({ canPlaceTown: (_p: number, id: string, setup: boolean) => setup && id === v });
    const first = onVertexClick(game, idle, v, ask);
    expect(first).toEqual({ setupPick: { kind: 'town', id: v } });
    expect(onVertexClick(game, { ...idle, setupPick: first.setupPick! }, v, ask)).toEqual({ setupPick: null });
    expect(onVertexClick(game, idle, game.vertices[3].id, ask)).toEqual({});
    expect(confirmSetupPick(first.setupPick!)).toEqual({ action: ['placeTown', { vertexId: v }], setupPick: null });
  });

  it('cycles road, maritime, none on an edge where both fit', () => {
    const state = withState(game, (s) => void (s.phase = 'setup_road'));
    const e = game.edges[0].id;
    const ask = fakeAsk({ canPlaceRoad: () => true, canPlaceMaritime: () => true });
    let input = idle;
    const kinds: (string | null)[] = [];
    for (let i = 0; i < 3; i++) {
      const outcome = onEdgeClick(state, input, e, ask, true);
      input = { ...input, setupPick: outcome.setupPick ?? null };
      kinds.push(input.setupPick?.kind ?? null);
    }
    expect(kinds).toEqual(['road', 'maritime', null]);
    expect(onEdgeClick(state, idle, e, ask, false).setupPick).toEqual({ kind: 'road', id: e });
  });
});

describe('building', () => {
  const build = (s: GameState) => Object.assign(s, { phase: 'build', currentPlayer: 0 });

  it('places a town and clears the mode', () => {
    const v = game.vertices[0].id;
    expect(onVertexClick(withState(game, build), { ...idle, mode: 'town' }, v, fakeAsk({}))).toEqual({ action: ['placeTown', { vertexId: v }], mode: null });
  });

  it('refuses an army on an occupied corner with the hint and keeps the mode', () => {
    const outcome = onVertexClick(withState(game, build), { ...idle, mode: 'army' }, game.vertices[0].id, fakeAsk({ isStackingAllowed: () => false }));
    expect(outcome).toEqual({ hint: OCCUPIED_HINT });
  });

  it('opens the seize choice on a side in break_route', () => {
    const e = game.edges[0].id;
    const state = withState(game, (s) => {
      build(s);
      s.units = [{ id: 'u1', owner: 0, kind: 'army', vertexId: s.vertices[0].id, edgeId: null, movedThisTurn: false }];
    });
    const input = { ...idle, mode: 'break_route' as const, selectedUnit: 'u1' };
    expect(onEdgeClick(state, input, e, fakeAsk({}), false)).toEqual({ midway: { unitId: 'u1', edgeId: e } });
    expect(onEdgeClick(state, { ...input, selectedUnit: 'gone' }, e, fakeAsk({}), false)).toEqual({});
  });

  it('attacks an enemy unit in unit_attack, otherwise selects the clicked unit', () => {
    const state = withState(game, (s) => {
      build(s);
      s.units = [{ id: 'foe', owner: 1, kind: 'army', vertexId: s.vertices[0].id, edgeId: null, movedThisTurn: false }];
    });
    expect(onUnitClick(state, { ...idle, mode: 'unit_attack', selectedUnit: 'mine' }, 'foe')).toEqual({
      action: ['attackUnit', { unitId: 'mine', targetUnitId: 'foe' }],
      selectedUnit: null,
      mode: null,
    });
    expect(onUnitClick(state, { ...idle, mode: 'unit_move' }, 'foe')).toEqual({ selectedUnit: 'foe' });
  });
});

describe('moving the bandit and the pirate', () => {
  const land = () => game.hexes.find((h) => h.resource !== 'sea' && h.id !== game.banditHex)!.id;
  const inPhase = (phase: 'bandit' | 'pirate') => withState(game, (s) => void (s.phase = phase));
  const engineAsk = (state: GameState) => (queries: readonly Query[]) => askAll(state, queries);

  it.each<[string, 'bandit' | 'pirate', () => string, (hex: string) => unknown]>([
    ['the bandit on its own hex', 'bandit', () => game.banditHex!, () => ({ hint: HINTS.banditStay })],
    ['the bandit on a missing hex', 'bandit', () => '99,99', () => ({ hint: HINTS.banditSea })],
    ['the bandit on a free land hex', 'bandit', land, (hexId) => ({ hint: null, action: ['moveBandit', { hexId }] })],
    ['the pirate on land', 'pirate', land, () => ({ hint: HINTS.pirateLand })],
  ])('%s, as the engine judges it', (_, phase, hex, expected) => {
    const state = inPhase(phase);
    const hexId = hex();
    expect(onHexClick(state, hexId, engineAsk(state))).toEqual(expected(hexId));
  });

  it.each<['bandit' | 'pirate', string, string]>([
    ['bandit', 'protected', HINTS.banditArmy],
    ['pirate', 'protected', HINTS.pirateFleet],
    ['pirate', 'stays', HINTS.pirateStay],
  ])('names the %s refused as %s', (phase, reason, hint) => {
    const ask = fakeAsk({ banditRefusal: () => reason, pirateRefusal: () => reason });
    expect(onHexClick(inPhase(phase), land(), ask)).toEqual({ hint });
  });

  it('refuses a reason it does not know, and moves nothing outside the two phases', () => {
    expect(() => onHexClick(inPhase('bandit'), land(), fakeAsk({ banditRefusal: () => 'tired' }))).toThrow(/no known reason/);
    expect(onHexClick(withState(game, (s) => void (s.phase = 'build')), land(), fakeAsk({}))).toEqual({});
  });
});
