import { useRef } from 'react';
import type { GameState } from '../engine/gameState';
import type { FogView } from './fog';
import type { TargetSets } from './targets';

// Keeps the value of an earlier draw while a new one holds the same content,
// so memoised layers see an unchanged prop and skip. Only identity is kept:
// the content handed on is always the current one.
export function useSameIfEqual<T>(value: T, equal: (a: T, b: T) => boolean): T {
  const kept = useRef(value);
  if (kept.current !== value && !equal(kept.current, value)) kept.current = value;
  return kept.current;
}

export function sameSet<T>(a: ReadonlySet<T>, b: ReadonlySet<T>): boolean {
  if (a.size !== b.size) return false;
  for (const item of a) if (!b.has(item)) return false;
  return true;
}

export const sameList = <T,>(a: readonly T[], b: readonly T[]) => a.length === b.length && a.every((item, i) => item === b[i]);

export function sameTargets(a: TargetSets, b: TargetSets): boolean {
  return (Object.keys(a) as (keyof TargetSets)[]).every((key) => sameSet(a[key], b[key]));
}

export function sameFog(a: FogView, b: FogView): boolean {
  return (
    a.viewer === b.viewer &&
    a.hidesEnemyPieces === b.hidesEnemyPieces &&
    a.fogTiles === b.fogTiles &&
    a.fogPorts === b.fogPorts &&
    sameSet(a.hiddenHexes, b.hiddenHexes) &&
    sameSet(a.hiddenVertices, b.hiddenVertices) &&
    sameSet(a.hiddenEdges, b.hiddenEdges)
  );
}

// Root members of the game document that no rule of the engine reads and
// that only the play screen's header shows (the trades switch, the save's
// name) or no view shows (the application's ids). A new state that differs
// from the one before in nothing else leaves the board and the panels, and
// the engine's answers for them, as they were.
const HEADER_ONLY: ReadonlySet<string> = new Set<keyof GameState>(['autoDeclineTrades', 'brennixSaveName', 'brennixMatchId', 'brennixUserId']);

// Whether two states hold the same records, member by member by identity,
// apart from the header's. A new state shares every record an action left
// alone with the state before, so this costs one look per root member.
export function sameBelowHeader(a: GameState, b: GameState): boolean {
  if (a === b) return true;
  const x = a as unknown as Record<string, unknown>;
  const y = b as unknown as Record<string, unknown>;
  for (const key in y) if (x[key] !== y[key] && !HEADER_ONLY.has(key)) return false;
  for (const key in x) if (!(key in y) && !HEADER_ONLY.has(key)) return false;
  return true;
}

// For a view memoised on its props: every prop identical, the state by
// `sameBelowHeader`. Callbacks must keep their identity across draws.
export function samePropsBelowHeader<P extends { state: GameState }>(a: P, b: P): boolean {
  const keys = Object.keys(b) as (keyof P)[];
  if (keys.length !== Object.keys(a).length) return false;
  return keys.every((key) => (key === 'state' ? sameBelowHeader(a.state, b.state) : a[key] === b[key]));
}
