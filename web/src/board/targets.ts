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

type Arg = string | number | boolean | null;

// One predicate asked about many spots, or (`list`) one question whose
// answer is the list of legal spots: the engine has those for the common
// build modes, which spares a query per corner or side of a large board.
type SpotQuestion =
  | { on: 'vertex' | 'edge' | 'unit' | 'hex'; spots: string[]; query: (spot: string) => Query; into: 'glow' | 'attack' }
  | { on: 'vertex' | 'edge'; list: Query; into: 'glow' };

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
  const edges = allIds(state.edges);
  const q = (...query: [string, ...Arg[]]) => query as unknown as Query;

  if (state.phase === 'setup_town') {
    return [{ on: 'vertex', into: 'glow', list: q('legalTownSpots', player, true) }];
  }
  if (state.phase === 'setup_road') {
    const town = state.setupLastTown;
    const road: SpotQuestion = { on: 'edge', into: 'glow', list: q('legalRoadEdges', player, town) };
    if (!seaModule) return [road];
    return [road, { on: 'edge', into: 'glow', list: q('legalMaritimeEdges', player, town) }];
  }
  if (state.phase !== 'build' || mode === null) return [];
  if (UNIT_MODES.has(mode) && !selected) return [];

  switch (mode) {
    case 'town':
      return [{ on: 'vertex', into: 'glow', list: q('legalTownSpots', player, false) }];
    case 'city':
      return [{ on: 'vertex', into: 'glow', list: q('legalCityUpgrades', player) }];
    case 'road':
      return [{ on: 'edge', into: 'glow', list: q('legalRoadEdges', player, null) }];
    case 'maritime':
      return [{ on: 'edge', into: 'glow', list: q('legalMaritimeEdges', player, null) }];
    case 'guard_place':
      return [{ on: 'vertex', spots: vertices, into: 'glow', query: (v) => q('canPlaceGuard', player, v) }];
    case 'army':
    case 'fleet':
      return unitSpotQuestions(state, mode);
    case 'balloon':
      return [{ on: 'vertex', spots: vertices, into: 'glow', query: (v) => q('canLaunchBalloonAt', player, v) }];
    case 'unit_move':
      if (selected!.kind === 'balloon') {
        return [{ on: 'vertex', spots: vertices, into: 'glow', query: (v) => q('canMoveBalloon', selected!.id, v) }];
      }
      return [
        { on: 'vertex', spots: vertices, into: 'glow', query: (v) => q('canMoveUnit', selected!.id, v, null) },
        { on: 'edge', spots: edges, into: 'glow', query: (e) => q('canMoveUnit', selected!.id, null, e) },
      ];
    case 'unit_attack':
      return [
        { on: 'vertex', spots: vertices, into: 'glow', query: (v) => q('canAttackStructure', selected!.id, v) },
        {
          on: 'unit',
          spots: selected!.kind === 'balloon' ? [] : state.units.filter((u) => u.owner !== player && u.kind !== 'balloon').map((u) => u.id),
          into: 'attack',
          query: (u) => q('canAttackUnit', selected!.id, u),
        },
      ];
    case 'break_route':
      return [{ on: 'edge', spots: edges, into: 'glow', query: (e) => q('canAttackMidway', selected!.id, e) }];
    default:
      return [];
  }
}

// Army and fleet spots are the player's own buildings and routes on its
// network; those where another unit may not stack are amber.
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
    { on: 'vertex', spots: corners, into: 'glow', query: (v) => ['isOnOwnNetwork', player, v, null] as Query },
    { on: 'edge', spots: sides, into: 'glow', query: (e) => ['isOnOwnNetwork', player, null, e] as Query },
  ];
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
  ask: Asker;
}

export function targetSets({ state, mode, selectedUnit, seaModule, ask }: TargetInput): TargetSets {
  const sets = emptySets();
  const selected = selectedUnit ? state.units.find((u) => u.id === selectedUnit) : undefined;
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

  const questions = questionsFor(state, mode, selected, seaModule);
  const covered = selected && selected.kind !== 'balloon' ? [['unitCoveredHexes', selected.id] as Query] : [];
  const flat = questions.flatMap((question) => ('list' in question ? [question.list] : question.spots.map(question.query)));
  const answers = ask([...covered, ...flat]);
  const coveredAnswer = covered.length ? answers[0] : undefined;
  if (Array.isArray(coveredAnswer)) for (const id of coveredAnswer) sets.coveredHexes.add(String(id));

  let at = covered.length;
  const mark = (question: SpotQuestion, spot: string) => {
    if (question.into === 'attack') sets.attackTargets.add(spot);
    else if (question.on === 'vertex') sets.glowVertices.add(spot);
    else if (question.on === 'edge') sets.glowEdges.add(spot);
  };
  for (const question of questions) {
    if ('list' in question) {
      const legal = answers[at++];
      if (Array.isArray(legal)) for (const spot of legal) mark(question, String(spot));
      continue;
    }
    for (const spot of question.spots) if (answers[at++] === true) mark(question, spot);
  }

  if ((mode === 'army' || mode === 'fleet') && state.phase === 'build') {
    stackingSplit(mode, sets, ask);
  }
  if (mode === 'balloon' && state.phase === 'build') {
    balloonAmber(state, sets, ask);
  }
  for (const id of sets.glowVertices) sets.amberVertices.delete(id);
  for (const id of sets.glowEdges) sets.amberEdges.delete(id);
  return sets;
}

// The spots of a unit mode found so far are the candidates; stacking decides
// between glowing and amber.
function stackingSplit(kind: 'army' | 'fleet', sets: TargetSets, ask: Asker) {
  const corners = [...sets.glowVertices];
  const sides = [...sets.glowEdges];
  const answers = ask([
    ...corners.map((v) => ['isStackingAllowed', kind, v, null, null] as Query),
    ...sides.map((e) => ['isStackingAllowed', kind, null, e, null] as Query),
  ]);
  sets.glowVertices.clear();
  sets.glowEdges.clear();
  corners.forEach((v, i) => (answers[i] === true ? sets.glowVertices : sets.amberVertices).add(v));
  sides.forEach((e, i) => (answers[corners.length + i] === true ? sets.glowEdges : sets.amberEdges).add(e));
}

// A balloon cannot launch from its own town or network where a unit stands:
// those corners are amber so the player sees why.
function balloonAmber(state: GameState, sets: TargetSets, ask: Asker) {
  const player = state.currentPlayer;
  const occupied = new Set(state.units.map((u) => u.vertexId).filter((id): id is string => !!id));
  const candidates = state.vertices.filter((v) => !sets.glowVertices.has(v.id) && occupied.has(v.id));
  const own = candidates.filter((v) => v.owner === player && (v.type === 'town' || v.type === 'city'));
  const others = candidates.filter((v) => !own.includes(v));
  const onNetwork = ask(others.map((v) => ['isOnOwnNetwork', player, v.id, null] as Query));
  for (const v of own) sets.amberVertices.add(v.id);
  others.forEach((v, i) => {
    if (onNetwork[i] === true) sets.amberVertices.add(v.id);
  });
}
