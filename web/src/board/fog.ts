import type { Query } from '../engine/askEngine';
import type { EdgeId, GameState, HexId, PlayerId, VertexId } from '../engine/gameState';
import type { Asker } from './targets';

// What fog of war hides from one screen's viewer, from the engine's
// visibility tests. Nothing is hidden when fog is off or during set-up.

export interface FogView {
  viewer: PlayerId | null;
  hidesEnemyPieces: boolean;
  fogTiles: boolean;
  fogPorts: boolean;
  hiddenHexes: Set<HexId>;
  hiddenVertices: Set<VertexId>;
  hiddenEdges: Set<EdgeId>;
}

export function clearView(viewer: PlayerId | null): FogView {
  return {
    viewer,
    hidesEnemyPieces: false,
    fogTiles: false,
    fogPorts: false,
    hiddenHexes: new Set(),
    hiddenVertices: new Set(),
    hiddenEdges: new Set(),
  };
}

export function fogView(state: GameState, preferredViewer: PlayerId | null, ask: Asker): FogView {
  const [viewerAnswer, hidesAnswer] = ask([
    ['fogViewerId', preferredViewer] as Query,
    ['hidesEnemyPieces'] as Query,
  ]);
  const viewer = typeof viewerAnswer === 'number' ? viewerAnswer : preferredViewer;
  const fog = state.fogOfWar;
  if (!fog?.enabled || state.phase.startsWith('setup')) return clearView(viewer);

  const view = clearView(viewer);
  view.hidesEnemyPieces = hidesAnswer === true;
  view.fogTiles = fog.fogTiles;
  view.fogPorts = fog.fogPorts;
  const needVertices = view.hidesEnemyPieces || view.fogPorts;
  const hexes = view.fogTiles ? state.hexes.map((h) => h.id) : [];
  const vertices = needVertices ? state.vertices.map((v) => v.id) : [];
  const edges = view.hidesEnemyPieces ? state.edges.map((e) => e.id) : [];
  const answers = ask([
    ...hexes.map((id) => ['isHexVisible', viewer, id] as Query),
    ...vertices.map((id) => ['isVertexVisible', viewer, id] as Query),
    ...edges.map((id) => ['isEdgeVisible', viewer, id] as Query),
  ]);
  // A test the engine cannot answer yet counts as visible.
  let at = 0;
  for (const id of hexes) if (answers[at++] === false) view.hiddenHexes.add(id);
  for (const id of vertices) if (answers[at++] === false) view.hiddenVertices.add(id);
  for (const id of edges) if (answers[at++] === false) view.hiddenEdges.add(id);
  return view;
}
