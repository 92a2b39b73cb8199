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

// The fog questions of one draw: whether enemy pieces are hidden and the
// viewer's visible tiles (none answered: all are visible). A corner is seen
// when one of its tiles is, a side when one of its corners is, as the
// engine's sight has it; so two questions stand for the thousands of a
// large board's corners and sides.
export interface FogPlan {
  queries: Query[];
  read(answers: readonly unknown[]): FogView;
}

export function fogPlan(state: GameState, viewer: PlayerId | null): FogPlan {
  const fog = state.fogOfWar;
  if (!fog?.enabled || state.phase.startsWith('setup')) return { queries: [], read: () => clearView(viewer) };
  return {
    queries: [['hidesEnemyPieces'] as Query, ['visibleHexes', viewer] as Query],
    read: ([hidesAnswer, visibleAnswer]) => {
      const view = clearView(viewer);
      view.hidesEnemyPieces = hidesAnswer === true;
      view.fogTiles = fog.fogTiles;
      view.fogPorts = fog.fogPorts;
      // No list (or an engine that cannot answer) means every tile is seen.
      if (!Array.isArray(visibleAnswer)) return view;
      const seen = new Set(visibleAnswer.map(String));
      for (const hex of state.hexes) if (!seen.has(hex.id)) view.hiddenHexes.add(hex.id);
      const seenVertex = new Set<VertexId>();
      for (const vertex of state.vertices) {
        if (vertex.hexes.some((id) => seen.has(id))) seenVertex.add(vertex.id);
        else view.hiddenVertices.add(vertex.id);
      }
      for (const edge of state.edges) if (!seenVertex.has(edge.v1) && !seenVertex.has(edge.v2)) view.hiddenEdges.add(edge.id);
      return view;
    },
  };
}

// The viewer whose sight the board follows: a player the screen names, else
// the engine's choice (the human whose turn it is on a shared screen).
export function resolveFogViewer(state: GameState, preferred: PlayerId | null, ask: Asker): PlayerId | null {
  if (preferred !== null && state.players.some((p) => p.id === preferred)) return preferred;
  const answer = ask([['fogViewerId', preferred] as Query])[0];
  return typeof answer === 'number' ? answer : preferred;
}

export function fogView(state: GameState, preferredViewer: PlayerId | null, ask: Asker): FogView {
  const viewer = resolveFogViewer(state, preferredViewer, ask);
  const plan = fogPlan(state, viewer);
  return plan.read(plan.queries.length ? ask(plan.queries) : []);
}
