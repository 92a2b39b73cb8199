import { coastalVertexIds, shuffled } from '../engine/boardPieces';
import type { Harbor, Hex, HexId, Vertex, VertexId } from '../engine/gameState';
import { BASE_RESOURCES } from './painting';

// Where the editor lets harbours stand and how its randomiser places them.

export type HarborMap = Record<VertexId, Harbor>;
// None erases, "random" draws one of the six kinds per click.
export type HarborType = null | 'random' | Harbor;

export const GENERIC_HARBOR: Harbor = { ratio: 3, resource: null };
export const RESOURCE_HARBORS: Harbor[] = BASE_RESOURCES.map((resource) => ({ ratio: 2, resource }));
export const HARBOR_KINDS: Harbor[] = [GENERIC_HARBOR, ...RESOURCE_HARBORS];

export const boardHasSea = (tiles: Hex[]) => tiles.some((hex) => hex.resource === 'sea');

export const touchesAny = (vertex: Vertex, ids: ReadonlySet<HexId>) => vertex.hexes.some((id) => ids.has(id));

// While the board has sea, a click reaches only the coast between land and
// open sea; without sea every corner takes it.
export function clickHarbor(harbors: HarborMap, vertex: Vertex, type: HarborType, tiles: Hex[]): HarborMap {
  if (boardHasSea(tiles) && !coastalVertexIds([vertex], tiles, true).has(vertex.id)) return harbors;
  const next = { ...harbors };
  if (type === null) delete next[vertex.id];
  else next[vertex.id] = { ...(type === 'random' ? shuffled(HARBOR_KINDS)[0] : type) };
  return next;
}

// The corners the randomiser may use.
function harborCandidates(vertices: Vertex[], tiles: Hex[], active: ReadonlySet<HexId>): Vertex[] {
  const sea = boardHasSea(tiles);
  const coastal = (among: Vertex[], hexes: Hex[], hasSea: boolean) => {
    const ids = coastalVertexIds(among, hexes, hasSea);
    return among.filter((v) => ids.has(v.id));
  };
  const found = sea
    ? coastal(vertices, tiles, true)
    : coastal(
        vertices.filter((v) => touchesAny(v, active)),
        tiles.filter((hex) => active.has(hex.id)),
        false,
      );
  const present = new Set([...active, ...tiles.map((hex) => hex.id)]);
  const kept = found.filter((v) => touchesAny(v, present));
  return kept.length > 0 ? kept : coastal(vertices, tiles, sea);
}

// One 2:1 harbour per base resource and 3:1 ones for the rest, as many as
// the coast is long, spread at random; replaces every harbour placed.
export function randomHarbors(vertices: Vertex[], tiles: Hex[], active: ReadonlySet<HexId>): HarborMap {
  const candidates = harborCandidates(vertices, tiles, active);
  const count = Math.min(candidates.length, 9 + Math.floor(candidates.length / 6));
  const kinds = [...RESOURCE_HARBORS, ...Array.from({ length: Math.max(0, count - RESOURCE_HARBORS.length) }, () => GENERIC_HARBOR)];
  const harbors = shuffled(kinds).slice(0, count);
  const spots = shuffled(candidates.map((v) => v.id)).slice(0, count);
  return Object.fromEntries(spots.map((id, i) => [id, { ...harbors[i] }]));
}

export const sameHarbor = (a: HarborType, b: HarborType) =>
  a === b || (a !== null && b !== null && a !== 'random' && b !== 'random' && a.ratio === b.ratio && a.resource === b.resource);
