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

// The fog questions of one draw: whether enemy pieces are hidden and what
// the viewer cannot see, tiles, corners and sides, in one answer of the
// engine's (none: everything is seen); two questions stand for the
// thousands of a large board's corners and sides.
export interface FogPlan {
  queries: Query[];
  read(answers: readonly unknown[]): FogView;
}

interface HiddenPlaces {
  hexes: HexId[];
  vertices: VertexId[];
  edges: EdgeId[];
}

function isHiddenPlaces(answer: unknown): answer is HiddenPlaces {
  const places = answer as HiddenPlaces | null;
  return !!places && Array.isArray(places.hexes) && Array.isArray(places.vertices) && Array.isArray(places.edges);
}

export function fogPlan(state: GameState, viewer: PlayerId | null): FogPlan {
  const fog = state.fogOfWar;
  if (!fog?.enabled || state.phase.startsWith('setup')) return { queries: [], read: () => clearView(viewer) };
  return {
    queries: [['hidesEnemyPieces'], ['hiddenPlaces', viewer]],
    read: ([hidesAnswer, hiddenAnswer]) => {
      const view = clearView(viewer);
      view.hidesEnemyPieces = hidesAnswer === true;
      view.fogTiles = fog.fogTiles;
      view.fogPorts = fog.fogPorts;
      // No answer (or an engine that cannot give one) means everything is seen.
      if (!isHiddenPlaces(hiddenAnswer)) return view;
      view.hiddenHexes = new Set(hiddenAnswer.hexes);
      view.hiddenVertices = new Set(hiddenAnswer.vertices);
      view.hiddenEdges = new Set(hiddenAnswer.edges);
      return view;
    },
  };
}

// The viewer whose sight the board follows: a player the screen names, else
// the engine's choice (the human whose turn it is on a shared screen).
export function resolveFogViewer(state: GameState, preferred: PlayerId | null, ask: Asker): PlayerId | null {
  if (preferred !== null && state.players.some((p) => p.id === preferred)) return preferred;
  const answer = ask([['fogViewerId', preferred]])[0];
  return typeof answer === 'number' ? answer : preferred;
}

// The sight the board draws: with fog off, nothing is asked.
export function fogView(state: GameState, preferredViewer: PlayerId | null, ask: Asker): FogView {
  const viewer = state.fogOfWar?.enabled ? resolveFogViewer(state, preferredViewer, ask) : preferredViewer;
  const plan = fogPlan(state, viewer);
  return plan.read(plan.queries.length ? ask(plan.queries) : []);
}
