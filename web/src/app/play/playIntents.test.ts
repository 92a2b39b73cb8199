import { beforeAll, describe, expect, it } from 'vitest';
import type { GameState } from '../../engine/gameState';
import type { Asker } from '../../board/targets';
import { engineAskBut, engineGame, fakeAsk, withState } from '../../board/testSupport';
import { HINTS, type InputState } from './boardInput';
import { playIntents, type Intent } from './playIntents';

let game: GameState;
beforeAll(async () => {
  game = await engineGame();
});
const idle: InputState = { mode: null, selectedUnit: null, setupPick: null };
const midway = { unitId: 'u1', edgeId: 'e1' };

describe('the play screen’s intent table', () => {
  // Each control, called as its panel or dialog calls it, and what it does.
  it.each<[string, 'panel' | 'dialog', unknown[], Intent]>([
    ['roll', 'panel', [], { action: ['rollDice', {}] }],
    ['buyDev', 'panel', [], { action: ['buyDevCard', {}] }],
    ['playGuard', 'panel', [], { action: ['playGuard', {}] }],
    ['trade', 'panel', [], { open: 'bank' }],
    ['playerTrade', 'panel', [], { open: 'propose' }],
    ['endTurn', 'panel', [], { action: ['endTurn', {}], mode: null, selectedUnit: null }],
    ['chooseBandit', 'panel', [], { action: ['chooseBandit', {}] }],
    ['choosePirate', 'panel', [], { action: ['choosePirate', {}] }],
    ['sendBanditToFog', 'panel', [], { action: ['sendBanditToFog', {}] }],
    ['sendPirateToFog', 'panel', [], { action: ['sendPirateToFog', {}] }],
    ['confirmSetup', 'panel', [], {}],
    ['clearSetup', 'panel', [], { setupPick: null }],
    ['buyImprovement', 'panel', ['science'], { action: ['buyImprovement', { trackId: 'science' }] }],
    ['tradeFish', 'panel', ['road'], { action: ['tradeFish', { benefitType: 'road' }] }],
    ['tradeFishResource', 'panel', [], { open: 'fish' }],
    ['playProgress', 'panel', [2], { action: ['playProgressCard', { cardIndex: 2 }] }],
    ['buyRailroad', 'panel', [], { action: ['buyRailroad', {}], mode: 'road' }],
    ['playAction', 'panel', ['trailblaze'], { action: ['playActionCard', { cardType: 'trailblaze' }], mode: 'road' }],
    ['playAction', 'panel', ['levy'], { action: ['playActionCard', { cardType: 'levy' }] }],
    ['bankTrade', 'dialog', ['wood', 'ore'], { action: ['bankTrade', { give: 'wood', get: 'ore' }], close: 'bank' }],
    ['proposeTrade', 'dialog', [{ wood: 1 }, { ore: 2 }], { action: ['proposeTrade', { give: { wood: 1 }, get: { ore: 2 } }], close: 'propose' }],
    ['respondTrade', 'dialog', [false], { action: ['respondTrade', { accept: false }] }],
    ['discard', 'dialog', [1, { wheat: 2 }], { action: ['discardCards', { playerId: 1, resources: { wheat: 2 } }] }],
    ['steal', 'dialog', ['skip'], { action: ['chooseBanditTarget', { targetId: 'skip' }] }],
    ['gold', 'dialog', [2, 'brick'], { action: ['resolveGoldChoice', { playerId: 2, resource: 'brick' }] }],
    ['pick', 'dialog', ['sheep'], { action: ['resolveActionPick', { resource: 'sheep' }] }],
    ['fishResource', 'dialog', ['ore'], { action: ['tradeFishForResource', { resource: 'ore' }], close: 'fish' }],
    ['conquerMidway', 'dialog', [midway], { action: ['conquerEnemyMidway', midway], close: 'midway', selectedUnit: null, mode: null }],
    ['destroyMidway', 'dialog', [midway], { action: ['destroyEnemyMidway', midway], close: 'midway', selectedUnit: null, mode: null }],
  ])('%s (%s %j)', (name, table, args, intent) => {
    const controls = playIntents({ state: game, input: idle, ask: fakeAsk({}), boardLive: true })[table] as Record<string, (...a: unknown[]) => Intent>;
    expect(controls[name](...args)).toEqual(intent);
  });

  it('confirms the set-up pick the screen holds', () => {
    const input = { ...idle, setupPick: { kind: 'town' as const, id: 'v7' } };
    expect(playIntents({ state: game, input, ask: fakeAsk({}), boardLive: true }).panel.confirmSetup()).toEqual({
      action: ['placeTown', { vertexId: 'v7' }],
      setupPick: null,
    });
  });

  it('takes the board’s clicks only while the board is live, and then as the board input answers them', () => {
    const state = withState(game, (s) => Object.assign(s, { phase: 'bandit', currentPlayer: 0 }));
    const asked: unknown[] = [];
    // The engine's own answers, but a town may stand anywhere.
    const engineAsk = engineAskBut(state, { canPlaceTown: () => true });
    const ask: Asker = (queries) => {
      asked.push(...queries);
      return engineAsk(queries);
    };
    const clicks = (boardLive: boolean) => {
      const { board } = playIntents({ state, input: idle, ask, boardLive });
      return [board.vertex(game.vertices[0].id), board.edge(game.edges[0].id), board.unit('u1'), board.hex(state.banditHex!)];
    };
    expect(clicks(false)).toEqual([{}, {}, {}, {}]);
    expect(asked).toEqual([]);
    expect(clicks(true)).toEqual([{}, {}, { selectedUnit: 'u1' }, { hint: HINTS.banditStay }]);
  });
});
