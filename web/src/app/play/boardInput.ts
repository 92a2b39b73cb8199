import type { Query } from '../../engine/askEngine';
import type { GameState } from '../../engine/gameState';
import type { Asker } from '../../board/targets';
import type { SetupPick, UiMode } from '../../board/uiMode';

// Turns clicks on the board into actions, after asking the engine's
// predicates. Each handler answers what changes; nothing is changed here.

export type Action = [type: string, payload: Record<string, unknown>];

export interface InputState {
  mode: UiMode;
  selectedUnit: string | null;
  setupPick: SetupPick | null;
}

export interface Outcome {
  action?: Action;
  // Present members replace the screen's own; absent ones stay.
  mode?: UiMode;
  selectedUnit?: string | null;
  setupPick?: SetupPick | null;
  hint?: string | null;
  midway?: { unitId: string; edgeId: string };
}

export const OCCUPIED_HINT = 'That spot is occupied. Move or remove the unit there, or pick another place.';
export const HINTS = {
  banditSea: 'Bandit goes on land — pick a resource / desert hex (not sea).',
  banditStay: 'Pick a different hex — the bandit must move.',
  banditArmy: 'That hex is protected by an army — the bandit cannot go there.',
  pirateLand: 'Pirate goes on open sea — pick a sea hex (not land).',
  pirateStay: 'Pick a different sea hex — the pirate must move.',
  pirateFleet: 'That hex is protected by a fleet — the pirate cannot go there.',
};

const NOTHING: Outcome = {};
const occupied: Outcome = { hint: OCCUPIED_HINT };

function yes(ask: Asker, query: Query): boolean {
  return ask([query])[0] === true;
}

const unitAt = (state: GameState, spot: { vertexId?: string; edgeId?: string }, except?: string) =>
  state.units.some((u) => u.id !== except && ((spot.vertexId && u.vertexId === spot.vertexId) || (spot.edgeId && u.edgeId === spot.edgeId)));

const samePick = (a: SetupPick | null, b: SetupPick) => !!a && a.kind === b.kind && a.id === b.id;

export function onVertexClick(state: GameState, input: InputState, vertexId: string, ask: Asker): Outcome {
  const player = state.currentPlayer;
  if (state.phase === 'setup_town') {
    if (!yes(ask, ['canPlaceTown', player, vertexId, true])) return NOTHING;
    const pick: SetupPick = { kind: 'town', id: vertexId };
    return { setupPick: samePick(input.setupPick, pick) ? null : pick };
  }
  if (state.phase !== 'build') return NOTHING;
  const done = (type: string, payload: Record<string, unknown>, extra: Outcome = {}): Outcome => ({ action: [type, payload], mode: null, ...extra });
  const unit = input.selectedUnit ? state.units.find((u) => u.id === input.selectedUnit) : undefined;
  switch (input.mode) {
    case 'town':
      return done('placeTown', { vertexId });
    case 'city':
      return done('upgradeCity', { vertexId });
    case 'guard_place':
      return done('placeGuard', { vertexId });
    case 'guard_upgrade':
      return done('upgradeGuard', { vertexId });
    case 'guard_activate':
      return done('activateGuard', { vertexId });
    case 'army':
    case 'fleet':
      if (!yes(ask, ['isStackingAllowed', input.mode, vertexId, null, null])) return occupied;
      return done('placeUnit', { kind: input.mode, vertexId, edgeId: null });
    case 'balloon':
      if (!yes(ask, ['canLaunchBalloonAt', player, vertexId])) return unitAt(state, { vertexId }) ? occupied : NOTHING;
      return done('placeBalloon', { vertexId });
    case 'unit_move':
      if (!unit) return NOTHING;
      if (unit.kind === 'balloon') {
        if (!yes(ask, ['canMoveBalloon', unit.id, vertexId])) return unitAt(state, { vertexId }, unit.id) ? occupied : NOTHING;
        return done('moveBalloon', { unitId: unit.id, vertexId }, { selectedUnit: null });
      }
      if (!yes(ask, ['canMoveUnit', unit.id, vertexId, null])) {
        return yes(ask, ['isStackingAllowed', unit.kind, vertexId, null, unit.id]) ? NOTHING : occupied;
      }
      return done('moveUnit', { unitId: unit.id, vertexId, edgeId: null }, { selectedUnit: null });
    case 'unit_attack':
      if (!unit) return NOTHING;
      return done('attackStructure', { unitId: unit.id, vertexId }, { selectedUnit: null });
    case 'clear_rubble':
      if (!unit) return NOTHING;
      return done('clearRubble', { unitId: unit.id, vertexId }, { selectedUnit: null });
    default:
      return NOTHING;
  }
}

export function onEdgeClick(state: GameState, input: InputState, edgeId: string, ask: Asker, seaModule: boolean): Outcome {
  const player = state.currentPlayer;
  if (state.phase === 'setup_road') {
    const town = state.setupLastTown;
    const [road, maritime] = ask([
      ['canPlaceRoad', player, edgeId, town],
      ['canPlaceMaritime', player, edgeId, town],
    ]).map((answer) => answer === true);
    const maritimeOk = seaModule && maritime;
    if (!road && !maritimeOk) return NOTHING;
    let kind: 'road' | 'maritime' = road ? 'road' : 'maritime';
    const current = input.setupPick;
    if (road && maritimeOk) {
      // Clicks on one edge cycle road → maritime → none.
      if (current?.id === edgeId && current.kind === 'road') kind = 'maritime';
      else if (current?.id === edgeId && current.kind === 'maritime') return { setupPick: null };
      else kind = 'road';
      return { setupPick: { kind, id: edgeId } };
    }
    const pick: SetupPick = { kind, id: edgeId };
    return { setupPick: samePick(current, pick) ? null : pick };
  }
  if (state.phase !== 'build') return NOTHING;
  const unit = input.selectedUnit ? state.units.find((u) => u.id === input.selectedUnit) : undefined;
  switch (input.mode) {
    case 'road':
      return { action: ['placeRoad', { edgeId }], mode: null };
    case 'maritime':
      return { action: ['placeMaritime', { edgeId }], mode: null };
    case 'army':
    case 'fleet':
      if (!yes(ask, ['isStackingAllowed', input.mode, null, edgeId, null])) return occupied;
      return { action: ['placeUnit', { kind: input.mode, vertexId: null, edgeId }], mode: null };
    case 'unit_move':
      if (!unit) return NOTHING;
      if (!yes(ask, ['canMoveUnit', unit.id, null, edgeId])) {
        return yes(ask, ['isStackingAllowed', unit.kind, null, edgeId, unit.id]) ? NOTHING : occupied;
      }
      return { action: ['moveUnit', { unitId: unit.id, vertexId: null, edgeId }], mode: null, selectedUnit: null };
    case 'break_route':
      if (!unit) return NOTHING;
      return { midway: { unitId: unit.id, edgeId } };
    default:
      return NOTHING;
  }
}

export function onUnitClick(state: GameState, input: InputState, unitId: string): Outcome {
  const clicked = state.units.find((u) => u.id === unitId);
  if (state.phase === 'build' && input.mode === 'unit_attack' && input.selectedUnit && clicked && clicked.owner !== state.currentPlayer) {
    return { action: ['attackUnit', { unitId: input.selectedUnit, targetUnitId: unitId }], selectedUnit: null, mode: null };
  }
  return { selectedUnit: unitId };
}

// The hint for each reason the engine gives why the piece cannot go to a tile.
const REFUSAL_HINTS = {
  bandit: { ground: HINTS.banditSea, stays: HINTS.banditStay, protected: HINTS.banditArmy },
  pirate: { ground: HINTS.pirateLand, stays: HINTS.pirateStay, protected: HINTS.pirateFleet },
} as const;

function movePiece(piece: 'bandit' | 'pirate', hexId: string, ask: Asker): Outcome {
  const [reason] = ask([[piece === 'bandit' ? 'banditRefusal' : 'pirateRefusal', hexId]]);
  if (reason === '') return { hint: null, action: [piece === 'bandit' ? 'moveBandit' : 'movePirate', { hexId }] };
  const hint = (REFUSAL_HINTS[piece] as Record<string, string>)[String(reason)];
  if (hint === undefined) throw new Error(`The engine gave no known reason for the ${piece} on ${hexId}: ${JSON.stringify(reason)}.`);
  return { hint };
}

export function onHexClick(state: GameState, hexId: string, ask: Asker): Outcome {
  if (state.phase === 'bandit' || state.phase === 'pirate') return movePiece(state.phase, hexId, ask);
  return NOTHING;
}

export function confirmSetupPick(pick: SetupPick | null): Outcome {
  if (!pick) return NOTHING;
  if (pick.kind === 'town') return { action: ['placeTown', { vertexId: pick.id }], setupPick: null };
  if (pick.kind === 'maritime') return { action: ['placeMaritime', { edgeId: pick.id }], setupPick: null };
  return { action: ['placeRoad', { edgeId: pick.id }], setupPick: null };
}
