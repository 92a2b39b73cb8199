import { memo, useMemo } from 'react';
import { askAll } from '../engine/askEngine';
import type { EdgeId, GameState, HexId, PlayerId, Unit, VertexId } from '../engine/gameState';
import { hasSeaModule, rulesCatalogue } from '../engine/play';
import { AMBER, clickable, CornerCell, HarborCell, PICKED, release, SideCell, TileCell, TileClip } from './boardCells';
import { indexBoard, shadeColor, unitAnchor, type Point } from './drawingRules';
import { fogView, type FogView } from './fog';
import { PirateMarker, UnitDisc } from './pieces';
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
  const { hexes, vertices, edges } = state;
  const index = useMemo(() => indexBoard({ hexes, vertices, edges }), [hexes, vertices, edges]);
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
          <TileClip key={hex.id} hexId={hex.id} corners={cornersOf(hex.id)} />
        ))}
      </defs>

      <g data-layer="tiles">
        {state.hexes.map((hex) => (
          <TileCell
            key={hex.id}
            hex={hex}
            corners={cornersOf(hex.id)}
            fogged={fog.fogTiles && fog.hiddenHexes.has(hex.id)}
            isBandit={state.sevenMode === 'normal' && state.banditHex === hex.id}
            covered={targets.coveredHexes.has(hex.id)}
            coverColor={glowColor}
            wireframe={wireframe}
            onHexClick={hexClicks ? onHexClick : undefined}
          />
        ))}
      </g>

      <g data-layer="harbors">
        {state.vertices.map((vertex) => {
          if (!vertex.port || (fog.fogPorts && fog.hiddenVertices.has(vertex.id))) return null;
          const fill = vertex.port.resource ? colors[vertex.port.resource] ?? '#475569' : '#475569';
          return <HarborCell key={vertex.id} vertex={vertex} hexes={index.hexes} fill={fill} wireframe={wireframe} />;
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
          if (edge.owner === null && !glow && !amber && !picked) return null;
          const hiddenRoute = fog.hidesEnemyPieces && edge.owner !== null && edge.owner !== fog.viewer && fog.hiddenEdges.has(edge.id);
          return (
            <SideCell
              key={edge.id}
              edge={edge}
              a={a}
              b={b}
              routeColor={edge.owner !== null && !hiddenRoute ? colorOf(edge.owner) : null}
              glow={glow}
              amber={amber}
              picked={picked}
              glowColor={glowColor}
              wideHit={wideHits}
              onEdgeClick={onEdgeClick}
            />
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
          return (
            <CornerCell
              key={vertex.id}
              vertex={vertex}
              buildingColor={building ? colorOf(vertex.owner) : null}
              guardColor={vertex.guard ? colorOf(vertex.guard.owner) : null}
              glow={glow}
              amber={amber}
              picked={picked}
              glowColor={glowColor}
              onVertexClick={onVertexClick}
            />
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
