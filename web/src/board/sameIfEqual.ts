import { useRef } from 'react';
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
