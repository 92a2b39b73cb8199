import type { EdgeId, VertexId } from '../engine/gameState';

// The play screen's build or target mode; null is no mode.
export type UiMode =
  | 'town'
  | 'road'
  | 'maritime'
  | 'city'
  | 'guard_place'
  | 'guard_upgrade'
  | 'guard_activate'
  | 'army'
  | 'fleet'
  | 'balloon'
  | 'unit_move'
  | 'unit_attack'
  | 'break_route'
  | 'clear_rubble'
  | null;

// The corner or side picked during set-up and not yet confirmed.
export type SetupPick = { kind: 'town'; id: VertexId } | { kind: 'road' | 'maritime'; id: EdgeId };

// Modes that need a selected unit before anything can glow.
export const UNIT_MODES: ReadonlySet<UiMode> = new Set(['unit_move', 'unit_attack', 'break_route', 'clear_rubble']);
