import type { Query } from '../engine/askEngine';
import type { EdgeId, GameState, HexId, Unit, VertexId } from '../engine/gameState';
import { UNIT_MODES, type UiMode } from './uiMode';

// What the board highlights for the current player in one mode: the legal
// spots glow, spots that would be legal but hold a unit are amber. Every
// test of legality is an engine predicate; this module only decides which
// predicate to ask about which spots, and asks them all in one batch.

export interface TargetSets {
  glowVertices: Set<VertexId>;
  amberVertices: Set<VertexId>;
  glowEdges: Set<EdgeId>;
  amberEdges: Set<EdgeId>;
  selectableUnits: Set<string>;
  attackTargets: Set<string>;
  coveredHexes: Set<HexId>;
}

export type Asker = (queries: readonly Query[]) => unknown[];

// One predicate asked about many spots, or (`list`) one question whose
// answer is the list of legal spots, or (`set`) one question whose answer
// is the engine's whole legal set for a unit or a unit kind: lists and sets
// spare a query per corner or side of a large board.
type SetPart = 'vertices' | 'edges' | 'structures' | 'units' | 'midways';
type SpotQuestion =
  | { on: 'vertex' | 'edge' | 'unit'; spots: string[]; query: (spot: string) => Query; into: 'glow' | 'attack' | 'network' | 'stacking' }
  | { on: 'vertex' | 'edge'; list: Query; into: 'glow' }
  | { set: Query; parts: { part: SetPart; on: 'vertex' | 'edge' | 'unit'; into: 'glow' | 'attack' }[] };

function emptySets(): TargetSets {
  return {
    glowVertices: new Set(),
    amberVertices: new Set(),
    glowEdges: new Set(),
    amberEdges: new Set(),
    selectableUnits: new Set(),
    attackTargets: new Set(),
    coveredHexes: new Set(),
  };
}

function touchesSea(state: GameState, vertexId: VertexId): boolean {
  const vertex = state.vertices.find((v) => v.id === vertexId);
  const byId = new Map(state.hexes.map((h) => [h.id, h]));
  return !!vertex?.hexes.some((id) => byId.get(id)?.resource === 'sea');
}

function allIds(list: { id: string }[]): string[] {
  return list.map((item) => item.id);
}

// The questions of one draw, before they are asked.
function questionsFor(state: GameState, mode: UiMode, selected: Unit | undefined, seaModule: boolean): SpotQuestion[] {
  const player = state.currentPlayer;
  const vertices = allIds(state.vertices);

  if (state.phase === 'setup_town') {
    return [{ on: 'vertex', into: 'glow', list: ['legalTownSpots', player, true] }];
  }
  if (state.phase === 'setup_road') {
    const town = state.setupLastTown;
    const road: SpotQuestion = { on: 'edge', into: 'glow', list: ['legalRoadEdges', player, town] };
    if (!seaModule) return [road];
    return [road, { on: 'edge', into: 'glow', list: ['legalMaritimeEdges', player, town] }];
  }
  if (state.phase !== 'build' || mode === null) return [];
  if (UNIT_MODES.has(mode) && !selected) return [];

  switch (mode) {
    case 'town':
      return [{ on: 'vertex', into: 'glow', list: ['legalTownSpots', player, false] }];
    case 'city':
      return [{ on: 'vertex', into: 'glow', list: ['legalCityUpgrades', player] }];
    case 'road':
      return [{ on: 'edge', into: 'glow', list: ['legalRoadEdges', player, null] }];
    case 'maritime':
      return [{ on: 'edge', into: 'glow', list: ['legalMaritimeEdges', player, null] }];
    case 'guard_place':
      return [{ on: 'vertex', spots: vertices, into: 'glow', query: (v) => ['canPlaceGuard', player, v] }];
    case 'army':
    case 'fleet':
      return unitSpotQuestions(state, mode);
    case 'balloon':
      return balloonQuestions(state);
    case 'unit_move':
      if (selected!.kind === 'balloon') {
        return [{ on: 'vertex', spots: vertices, into: 'glow', query: (v) => ['canMoveBalloon', selected!.id, v] }];
      }
      return [
        {
          set: ['legalUnitMoves', selected!.id],
          parts: [
            { part: 'vertices', on: 'vertex', into: 'glow' },
            { part: 'edges', on: 'edge', into: 'glow' },
          ],
        },
      ];
    case 'unit_attack':
      return [
        {
          set: ['legalUnitAttacks', selected!.id],
          parts: [
            { part: 'structures', on: 'vertex', into: 'glow' },
            ...(selected!.kind === 'balloon' ? [] : [{ part: 'units' as const, on: 'unit' as const, into: 'attack' as const }]),
          ],
        },
      ];
    case 'break_route':
      return [{ set: ['legalUnitAttacks', selected!.id], parts: [{ part: 'midways', on: 'edge', into: 'glow' }] }];
    default:
      return [];
  }
}

// Army and fleet spots are the player's own buildings and routes on its
// network: those the engine's deploy set holds glow, those where another
// unit may not stack are amber.
function unitSpotQuestions(state: GameState, kind: 'army' | 'fleet'): SpotQuestion[] {
  const player = state.currentPlayer;
  const corners = state.vertices
    .filter((v) => v.owner === player && (v.type === 'town' || v.type === 'city'))
    .filter((v) => kind === 'army' || touchesSea(state, v.id))
    .map((v) => v.id);
  const sides = state.edges
    .filter((e) => e.owner === player && !!e.isMaritime === (kind === 'fleet'))
    .map((e) => e.id);
  return [
    {
      set: ['legalDeploySpots', kind],
      parts: [
        { part: 'vertices', on: 'vertex', into: 'glow' },
        { part: 'edges', on: 'edge', into: 'glow' },
      ],
    },
    { on: 'vertex', spots: corners, into: 'network', query: (v) => ['isOnOwnNetwork', player, v, null] },
    { on: 'edge', spots: sides, into: 'network', query: (e) => ['isOnOwnNetwork', player, null, e] },
    { on: 'vertex', spots: corners, into: 'stacking', query: (v) => ['isStackingAllowed', kind, v, null, null] },
    { on: 'edge', spots: sides, into: 'stacking', query: (e) => ['isStackingAllowed', kind, null, e, null] },
  ];
}

// A balloon cannot launch from its own town or network where a unit stands:
// those corners are amber so the player sees why. Whether an occupied
// corner lies on the network is asked with the launch spots.
function balloonQuestions(state: GameState): SpotQuestion[] {
  const player = state.currentPlayer;
  const occupied = new Set(state.units.map((u) => u.vertexId).filter((id): id is string => !!id));
  const others = state.vertices.filter((v) => occupied.has(v.id) && !ownBuilding(state, v.id)).map((v) => v.id);
  return [
    { on: 'vertex', spots: allIds(state.vertices), into: 'glow', query: (v) => ['canLaunchBalloonAt', player, v] },
    { on: 'vertex', spots: others, into: 'network', query: (v) => ['isOnOwnNetwork', player, v, null] },
  ];
}

function ownBuilding(state: GameState, vertexId: VertexId): boolean {
  const v = state.vertices.find((x) => x.id === vertexId);
  return !!v && v.owner === state.currentPlayer && (v.type === 'town' || v.type === 'city');
}

function selectableUnits(state: GameState, mode: UiMode): Set<string> {
  if (state.phase !== 'build' || !UNIT_MODES.has(mode)) return new Set();
  const own = state.units.filter((u) => u.owner === state.currentPlayer);
  return new Set(own.filter((u) => u.kind !== 'balloon' || mode === 'unit_move').map((u) => u.id));
}

export interface TargetInput {
  state: GameState;
  mode: UiMode;
  selectedUnit: string | null;
  seaModule: boolean;
}

// The questions of one draw and how their answers become the target sets,
// so that the board can ask them with its other questions in one call.
export interface TargetPlan {
  queries: Query[];
  read(answers: readonly unknown[]): TargetSets;
}

export function targetPlan({ state, mode, selectedUnit, seaModule }: TargetInput): TargetPlan {
  const selected = selectedUnit ? state.units.find((u) => u.id === selectedUnit) : undefined;
  const questions = questionsFor(state, mode, selected, seaModule);
  const covered: Query[] = selected && selected.kind !== 'balloon' ? [['unitCoveredHexes', selected.id]] : [];
  const flat = questions.flatMap((question) => ('list' in question ? [question.list] : 'set' in question ? [question.set] : question.spots.map(question.query)));
  return { queries: [...covered, ...flat], read: (answers) => readTargets(state, mode, selected, questions, covered.length > 0, answers) };
}

function readTargets(state: GameState, mode: UiMode, selected: Unit | undefined, questions: SpotQuestion[], hasCovered: boolean, answers: readonly unknown[]): TargetSets {
  const sets = emptySets();
  sets.selectableUnits = selectableUnits(state, mode);
  if (state.phase === 'build' && mode === 'guard_upgrade') {
    for (const v of state.vertices) if (v.guard?.owner === state.currentPlayer && v.guard.level < 3) sets.glowVertices.add(v.id);
  }
  if (state.phase === 'build' && mode === 'guard_activate') {
    for (const v of state.vertices) if (v.guard?.owner === state.currentPlayer && !v.guard.active) sets.glowVertices.add(v.id);
  }
  if (state.phase === 'build' && mode === 'clear_rubble' && selected) {
    for (const v of state.vertices) if (v.type === 'rubble') sets.glowVertices.add(v.id);
  }
  const coveredAnswer = hasCovered ? answers[0] : undefined;
  if (Array.isArray(coveredAnswer)) for (const id of coveredAnswer) sets.coveredHexes.add(String(id));

  // Spots on the own network, and those where stacking is allowed, for the
  // amber rule of the unit modes.
  const onNetwork = new Set<string>();
  const stackable = new Set<string>();
  const attackable = new Set(state.units.filter((u) => u.owner !== state.currentPlayer && u.kind !== 'balloon').map((u) => u.id));
  let at = hasCovered ? 1 : 0;
  const mark = (on: string, into: string, spot: string) => {
    if (into === 'network') onNetwork.add(spot);
    else if (into === 'stacking') stackable.add(spot);
    else if (into === 'attack') {
      if (attackable.has(spot)) sets.attackTargets.add(spot);
    } else if (on === 'vertex') sets.glowVertices.add(spot);
    else if (on === 'edge') sets.glowEdges.add(spot);
  };
  for (const question of questions) {
    const answer = 'spots' in question ? undefined : answers[at++];
    if ('list' in question) {
      if (Array.isArray(answer)) for (const spot of answer) mark(question.on, question.into, String(spot));
    } else if ('set' in question) {
      const record = answer && typeof answer === 'object' ? (answer as Record<string, unknown>) : {};
      for (const part of question.parts) {
        const ids = record[part.part];
        if (Array.isArray(ids)) for (const spot of ids) mark(part.on, part.into, String(spot));
      }
    } else {
      for (const spot of question.spots) if (answers[at++] === true) mark(question.on, question.into, spot);
    }
  }

  if (state.phase === 'build' && (mode === 'army' || mode === 'fleet')) {
    for (const q of questions) {
      if (!('spots' in q) || q.into !== 'network') continue;
      const amber = q.on === 'vertex' ? sets.amberVertices : sets.amberEdges;
      for (const spot of q.spots) if (onNetwork.has(spot) && !stackable.has(spot)) amber.add(spot);
    }
  }
  if (state.phase === 'build' && mode === 'balloon') {
    const occupied = new Set(state.units.map((u) => u.vertexId).filter((id): id is string => !!id));
    for (const v of state.vertices) {
      if (occupied.has(v.id) && (ownBuilding(state, v.id) || onNetwork.has(v.id))) sets.amberVertices.add(v.id);
    }
  }
  for (const id of sets.glowVertices) sets.amberVertices.delete(id);
  for (const id of sets.glowEdges) sets.amberEdges.delete(id);
  return sets;
}

// The target sets asked on their own.
export function targetSets(input: TargetInput & { ask: Asker }): TargetSets {
  const plan = targetPlan(input);
  return plan.read(plan.queries.length ? input.ask(plan.queries) : []);
}
