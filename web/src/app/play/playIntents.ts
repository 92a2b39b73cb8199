import type { GameState, PlayerId, ResourceCounts } from '../../engine/gameState';
import { hasSeaModule } from '../../engine/catalogue';
import type { Asker } from '../../board/targets';
import { confirmSetupPick, onEdgeClick, onHexClick, onUnitClick, onVertexClick, type InputState, type Outcome } from './boardInput';
import type { Midway, PlayWindow } from './usePlayWindows';

// Every input of the play screen in one table: the board's clicks, the
// panels' buttons and the dialogs' answers, each mapped to what it does. An
// intent only answers what changes (the action to send, the build mode, the
// selection, a window to open or close); the screen carries it out, so the
// table is the one place that says what a control does.

export interface Intent extends Outcome {
  open?: PlayWindow;
  close?: PlayWindow | 'midway';
}

export interface IntentInput {
  state: GameState;
  input: InputState;
  ask: Asker;
  // Whether the board takes clicks at all (a LAN viewer's turn, or this device).
  boardLive: boolean;
}

const NOTHING: Intent = {};
const send = (type: string, payload: Record<string, unknown> = {}, extra: Intent = {}): Intent => ({ action: [type, payload], ...extra });

export function playIntents({ state, input, ask, boardLive }: IntentInput) {
  const live = (outcome: () => Intent): Intent => (boardLive ? outcome() : NOTHING);
  const board = {
    vertex: (id: string) => live(() => onVertexClick(state, input, id, ask)),
    edge: (id: string) => live(() => onEdgeClick(state, input, id, ask, hasSeaModule(state.expansions))),
    unit: (id: string) => live(() => onUnitClick(state, input, id)),
    hex: (id: string) => live(() => onHexClick(state, id, ask)),
  };
  const panel = {
    roll: () => send('rollDice'),
    buyDev: () => send('buyDevCard'),
    playGuard: () => send('playGuard'),
    trade: (): Intent => ({ open: 'bank' }),
    playerTrade: (): Intent => ({ open: 'propose' }),
    endTurn: () => send('endTurn', {}, { mode: null, selectedUnit: null }),
    chooseBandit: () => send('chooseBandit'),
    choosePirate: () => send('choosePirate'),
    sendBanditToFog: () => send('sendBanditToFog'),
    sendPirateToFog: () => send('sendPirateToFog'),
    confirmSetup: (): Intent => confirmSetupPick(input.setupPick),
    clearSetup: (): Intent => ({ setupPick: null }),
    buyImprovement: (trackId: string) => send('buyImprovement', { trackId }),
    tradeFish: (benefitType: string) => send('tradeFish', { benefitType }),
    tradeFishResource: (): Intent => ({ open: 'fish' }),
    playProgress: (cardIndex: number) => send('playProgressCard', { cardIndex }),
    buyRailroad: () => send('buyRailroad', {}, { mode: 'road' }),
    // Trailblazing lays a road next, so the build mode is set for it.
    playAction: (cardType: string) => send('playActionCard', { cardType }, cardType === 'trailblaze' ? { mode: 'road' } : {}),
  };
  const dialog = {
    bankTrade: (give: string, get: string) => send('bankTrade', { give, get }, { close: 'bank' }),
    proposeTrade: (give: ResourceCounts, get: ResourceCounts) => send('proposeTrade', { give, get }, { close: 'propose' }),
    respondTrade: (accept: boolean) => send('respondTrade', { accept }),
    discard: (playerId: PlayerId, resources: ResourceCounts) => send('discardCards', { playerId, resources }),
    steal: (targetId: PlayerId | 'skip') => send('chooseBanditTarget', { targetId }),
    gold: (playerId: PlayerId, resource: string) => send('resolveGoldChoice', { playerId, resource }),
    pick: (resource: string) => send('resolveActionPick', { resource }),
    fishResource: (resource: string) => send('tradeFishForResource', { resource }, { close: 'fish' }),
    conquerMidway: (midway: Midway) => send('conquerEnemyMidway', { ...midway }, { close: 'midway', selectedUnit: null, mode: null }),
    destroyMidway: (midway: Midway) => send('destroyEnemyMidway', { ...midway }, { close: 'midway', selectedUnit: null, mode: null }),
  };
  return { board, panel, dialog };
}

export type PlayIntents = ReturnType<typeof playIntents>;
