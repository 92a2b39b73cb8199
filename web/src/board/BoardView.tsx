import { memo, useMemo, type PointerEvent as ReactPointerEvent } from 'react';
import { askAll } from '../engine/askEngine';
import type { EdgeId, GameState, HexId, PlayerId, Unit, VertexId } from '../engine/gameState';
import { hasSeaModule, rulesCatalogue } from '../engine/play';
import { harborBadgePoint, indexBoard, insetSegment, shadeColor, unitAnchor, type Point } from './drawingRules';
import { fogView, type FogView } from './fog';
import { HexTile } from './HexTile';
import { Building, GuardBadge, HarborBadge, PirateMarker, RouteStroke, UnitDisc } from './pieces';
import { targetSets, type Asker, type TargetSets } from './targets';
import type { SetupPick, UiMode } from './uiMode';
import './board.css';

export interface BoardViewProps {
  state: GameState;
  onVertexClick: (vertexId: VertexId) => void;
  onEdgeClick: (edgeId: EdgeId) => void;
  onHexClick: (hexId: HexId) => void;
  onUnitClick?: (unitId: string) => void;
  mode: UiMode;
  selectedUnit: string | null;
  setupPick?: SetupPick | null;
  wireframe?: boolean;
  viewerPlayerId?: PlayerId | null;
  // The engine's answers; tests hand in their own.
  ask?: Asker;
}

const AMBER = '#f59e0b';
const PICKED = '#fbbf24';

// Releases over a clickable element report it and go no further.
function release(report: () => void) {
  return (event: ReactPointerEvent) => {
    event.stopPropagation();
    report();
  };
}

const clickable = { cursor: 'pointer', pointerEvents: 'auto' as const };

export interface BoardPicture {
  targets: TargetSets;
  fog: FogView;
  seaModule: boolean;
}

// Everything the engine is asked for one draw, in a few batches.
export function boardPicture(
  state: GameState,
  mode: UiMode,
  selectedUnit: string | null,
  viewerPlayerId: PlayerId | null,
  ask: Asker,
): BoardPicture {
  const seaModule = hasSeaModule(state);
  return {
    seaModule,
    targets: targetSets({ state, mode, selectedUnit, seaModule, ask }),
    fog: fogView(state, viewerPlayerId, ask),
  };
}

function BoardViewImpl({
  state,
  onVertexClick,
  onEdgeClick,
  onHexClick,
  onUnitClick,
  mode,
  selectedUnit,
  setupPick = null,
  wireframe = false,
  viewerPlayerId = null,
  ask,
}: BoardViewProps) {
  const index = useMemo(() => indexBoard(state), [state]);
  const asker = useMemo<Asker>(() => ask ?? ((queries) => askAll(state, queries)), [ask, state]);
  const { targets, fog, seaModule } = useMemo(
    () => boardPicture(state, mode, selectedUnit, viewerPlayerId, asker),
    [state, mode, selectedUnit, viewerPlayerId, asker],
  );
  const colors = rulesCatalogue().terrainColors;
  const current = state.players[state.currentPlayer];
  const glowColor = current?.color ?? '#fbbf24';
  const colorOf = (owner: PlayerId | null | undefined) => (owner === null || owner === undefined ? '#fff' : state.players[owner]?.color ?? '#fff');
  const pickedVertex = setupPick?.kind === 'town' ? setupPick.id : null;
  const pickedEdge = setupPick && setupPick.kind !== 'town' ? setupPick.id : null;
  const hexClicks = state.phase === 'bandit' || state.phase === 'pirate';
  const wideHits = state.phase === 'build' && (mode === 'army' || mode === 'fleet');
  const discs =
    state.phase === 'build' && (mode === 'army' || mode === 'fleet' || ((mode === 'unit_move' || mode === 'break_route') && !!selectedUnit));
  const bounds = state.boardBounds;
  const cornersOf = (hexId: string): Point[] =>
    (state.hexVertexIds[hexId] ?? []).map((id) => index.vertices.get(id)).filter((v): v is NonNullable<typeof v> => !!v);

  const unitHidden = (unit: Unit) => {
    if (!fog.hidesEnemyPieces || unit.owner === fog.viewer) return false;
    return (!!unit.vertexId && fog.hiddenVertices.has(unit.vertexId)) || (!!unit.edgeId && fog.hiddenEdges.has(unit.edgeId));
  };
  const emphasised = (unit: Unit) => unit.id === selectedUnit || targets.attackTargets.has(unit.id);
  const unitPick = (unit: Unit) => {
    const takes = targets.selectableUnits.has(unit.id) || targets.attackTargets.has(unit.id);
    return takes && onUnitClick ? () => onUnitClick(unit.id) : undefined;
  };
  const drawUnit = (unit: Unit) => {
    const at = unitAnchor(state, unit, index);
    if (!at || unitHidden(unit)) return null;
    return (
      <UnitDisc key={unit.id} unitId={unit.id} at={at} kind={unit.kind} color={colorOf(unit.owner)} emphasised={emphasised(unit)} onPick={unitPick(unit)} />
    );
  };
  // Units that take clicks lie above the corners' hit circles, so a unit on
  // a highlighted corner gets the click meant for it.
  const activeUnits = state.units.filter((u) => unitPick(u));
  const passiveUnits = state.units.filter((u) => !unitPick(u));

  return (
    <svg
      className="brennix-board"
      viewBox={`${bounds.minX} ${bounds.minY} ${bounds.maxX - bounds.minX} ${bounds.maxY - bounds.minY}`}
      preserveAspectRatio="xMidYMid meet"
      width="100%"
      height="100%"
      style={{ pointerEvents: 'none', userSelect: 'none' }}
      data-testid="board"
    >
      <defs>
        {Object.entries(colors).map(([terrain, color]) => (
          <linearGradient key={terrain} id={`grad-${terrain}`} x1="0" y1="0" x2="0" y2="1">
            <stop offset="0%" stopColor={shadeColor(color, 0.1)} />
            <stop offset="100%" stopColor={shadeColor(color, -0.12)} />
          </linearGradient>
        ))}
        {state.hexes.map((hex) => (
          <clipPath key={hex.id} id={`clip-${hex.id}`}>
            <polygon points={cornersOf(hex.id).map((c) => `${c.x},${c.y}`).join(' ')} />
          </clipPath>
        ))}
      </defs>

      <g data-layer="tiles">
        {state.hexes.map((hex) => {
          const corners = cornersOf(hex.id);
          const points = corners.map((c) => `${c.x},${c.y}`).join(' ');
          if (fog.fogTiles && fog.hiddenHexes.has(hex.id)) {
            return (
              <g key={hex.id} data-fogged={hex.id} style={{ pointerEvents: 'none' }}>
                <polygon points={points} fill="#0f172a" stroke="rgba(51,65,85,0.9)" strokeWidth={2} />
                <text x={hex.x} y={hex.y} fontSize={14} fill="#475569" textAnchor="middle">
                  ?
                </text>
              </g>
            );
          }
          return (
            <g key={hex.id}>
              <HexTile
                hex={hex}
                corners={corners}
                isBandit={state.sevenMode === 'normal' && state.banditHex === hex.id}
                onClick={hexClicks ? () => onHexClick(hex.id) : undefined}
                wireframe={wireframe}
              />
              {targets.coveredHexes.has(hex.id) && <polygon data-covered={hex.id} points={points} fill={glowColor} opacity={0.18} style={{ pointerEvents: 'none' }} />}
            </g>
          );
        })}
      </g>

      <g data-layer="harbors">
        {state.vertices.map((vertex) => {
          if (!vertex.port || (fog.fogPorts && fog.hiddenVertices.has(vertex.id))) return null;
          const fill = vertex.port.resource ? colors[vertex.port.resource] ?? '#475569' : '#475569';
          return (
            <HarborBadge
              key={vertex.id}
              corner={vertex}
              badge={harborBadgePoint(vertex, index.hexes)}
              port={vertex.port}
              owned={vertex.owner !== null}
              fill={fill}
              wireframe={wireframe}
            />
          );
        })}
      </g>

      {seaModule && state.pirateHex && index.hexes.has(state.pirateHex) && <PirateMarker at={index.hexes.get(state.pirateHex)!} />}

      <g data-layer="sides">
        {state.edges.map((edge) => {
          const a = index.vertices.get(edge.v1);
          const b = index.vertices.get(edge.v2);
          if (!a || !b) return null;
          const glow = targets.glowEdges.has(edge.id);
          const amber = targets.amberEdges.has(edge.id);
          const picked = pickedEdge === edge.id;
          const hiddenRoute = fog.hidesEnemyPieces && edge.owner !== null && edge.owner !== fog.viewer && fog.hiddenEdges.has(edge.id);
          const [p, q] = insetSegment(a, b, 10);
          const inset = { x1: p.x, y1: p.y, x2: q.x, y2: q.y };
          const report = release(() => onEdgeClick(edge.id));
          if (edge.owner === null && !glow && !amber && !picked) return null;
          return (
            <g key={edge.id} data-edge={edge.id}>
              {edge.owner !== null && !hiddenRoute && <RouteStroke a={a} b={b} edge={edge} color={colorOf(edge.owner)} />}
              {picked && <line {...inset} stroke={PICKED} strokeWidth={8} strokeLinecap="round" opacity={0.95} style={{ pointerEvents: 'none' }} />}
              {glow && (
                <line
                  data-glow=""
                  {...inset}
                  stroke={picked ? PICKED : glowColor}
                  strokeDasharray={picked ? undefined : '4 4'}
                  strokeWidth={5}
                  strokeLinecap="round"
                  opacity={0.9}
                  style={clickable}
                  onPointerUp={report}
                />
              )}
              {amber && (
                <line data-amber="" {...inset} stroke={AMBER} strokeDasharray="3 3" strokeWidth={5} strokeLinecap="round" opacity={0.75} style={clickable} onPointerUp={report} />
              )}
              <line
                data-hit=""
                x1={a.x}
                y1={a.y}
                x2={b.x}
                y2={b.y}
                stroke="transparent"
                strokeWidth={wideHits ? 26 : 16}
                style={glow || amber ? clickable : { pointerEvents: 'none' }}
                onPointerUp={glow || amber ? report : undefined}
              />
            </g>
          );
        })}
      </g>

      <g data-layer="units">{passiveUnits.map(drawUnit)}</g>

      <g data-layer="corners">
        {state.vertices.map((vertex) => {
          if (fog.hidesEnemyPieces && vertex.owner !== null && vertex.owner !== fog.viewer && fog.hiddenVertices.has(vertex.id)) return null;
          const glow = targets.glowVertices.has(vertex.id);
          const amber = targets.amberVertices.has(vertex.id);
          const picked = pickedVertex === vertex.id;
          const building = vertex.type === 'rubble' || (vertex.owner !== null && (vertex.type === 'town' || vertex.type === 'city'));
          if (!building && !glow && !amber && !picked && !vertex.guard) return null;
          const report = release(() => onVertexClick(vertex.id));
          const { x, y } = vertex;
          return (
            <g key={vertex.id} data-vertex={vertex.id}>
              {building && <Building vertex={vertex} color={colorOf(vertex.owner)} />}
              {picked && <circle data-picked="" cx={x} cy={y} r={16} fill={PICKED} stroke="#0f172a" strokeWidth={2} opacity={0.9} style={clickable} onPointerUp={report} />}
              {glow && !picked && <circle data-glow="" cx={x} cy={y} r={14} fill="none" stroke={glowColor} strokeWidth={2.5} strokeDasharray="2 2" style={clickable} onPointerUp={report} />}
              {amber && !picked && <circle data-amber="" cx={x} cy={y} r={14} fill="none" stroke={AMBER} strokeWidth={2.5} strokeDasharray="3 3" style={clickable} onPointerUp={report} />}
              {(glow || amber || picked) && <circle data-hit="" cx={x} cy={y} r={18} fill="transparent" style={clickable} onPointerUp={report} />}
              {vertex.guard && <GuardBadge at={vertex} guard={vertex.guard} color={colorOf(vertex.guard.owner)} />}
            </g>
          );
        })}
      </g>

      {discs && (
        <g data-layer="unit-targets">
          {state.edges.map((edge) => {
            const glow = targets.glowEdges.has(edge.id);
            const amber = targets.amberEdges.has(edge.id);
            if (!glow && !amber) return null;
            const a = index.vertices.get(edge.v1);
            const b = index.vertices.get(edge.v2);
            if (!a || !b) return null;
            const x = (a.x + b.x) / 2;
            const y = (a.y + b.y) / 2;
            const seize = mode === 'break_route';
            const fill = seize ? '#f43f5e' : amber ? AMBER : glowColor;
            const mark = seize ? '!' : amber ? '×' : '·';
            return (
              <g key={edge.id} data-disc={edge.id} style={clickable} onPointerUp={release(() => onEdgeClick(edge.id))}>
                <circle cx={x} cy={y} r={15} fill={fill} opacity={0.45} stroke={seize ? '#fecdd3' : PICKED} strokeWidth={2.5} strokeDasharray="4 2" />
                <text x={x} y={y + 3.5} fontSize={9} fontWeight="bold" fill="#0f172a" textAnchor="middle">
                  {mark}
                </text>
              </g>
            );
          })}
        </g>
      )}

      <g data-layer="selectable-units">{activeUnits.map(drawUnit)}</g>
    </svg>
  );
}

export const BoardView = memo(BoardViewImpl);
