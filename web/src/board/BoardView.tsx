import { memo, useMemo, useRef } from 'react';
import { askAll } from '../engine/askEngine';
import type { EdgeId, GameState, HexId, PlayerId, Unit, Vertex, VertexId } from '../engine/gameState';
import { hasSeaModule } from '../engine/catalogue';
import { rulesCatalogue } from '../engine/play';
import { AMBER, clickable, PICKED, release } from './boardCells';
import { CornersLayer, HarborsLayer, SidesLayer, TerrainGradients, TileClips, TilesLayer } from './boardLayers';
import { CornerGlows, GlowPicture, SideGlows, type GlowSide, type GlowSpot } from './glowLayer';
import { unitAnchor, type BoardIndex, type Point } from './drawingRules';
import { fogView } from './fog';
import { PirateMarker, UnitDisc } from './pieces';
import { usePinnedPicture } from './pinnedPicture';
import { sameFog, sameList, samePropsBelowHeader, sameTargets, useSameIfEqual } from './sameIfEqual';
import { targetPlan, type Asker, type TargetSets } from './targets';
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

// The engine's answers for one draw are asked apart: the targets of the
// mode, and the viewer's sight (`fogView`), which a mode switched on or off
// leaves as it was (reading the sight of the largest board under fog costs
// the page 3 to 4 ms). Exported for the redraw benchmark.
export function boardTargets(state: GameState, mode: UiMode, selectedUnit: string | null, ask: Asker): TargetSets {
  const plan = targetPlan({ state, mode, selectedUnit, seaModule: hasSeaModule(state.expansions) });
  return plan.read(plan.queries.length ? ask(plan.queries) : []);
}

const byId = <T extends { id: string }>(records: readonly T[]) => new Map(records.map((r) => [r.id, r]));

// Each tile's corner points, in drawing order.
function cornerLists(hexVertexIds: GameState['hexVertexIds'], vertices: BoardIndex['vertices']): Map<string, Point[]> {
  const lists = new Map<string, Point[]>();
  for (const [hexId, ids] of Object.entries(hexVertexIds)) {
    lists.set(
      hexId,
      ids.map((id) => vertices.get(id)).filter((v): v is NonNullable<typeof v> => !!v),
    );
  }
  return lists;
}

// The glowing spots with their points (the corners' own records, which the
// glow layer keeps its text by), in the board's order; the picked spot is
// drawn as picked instead.
function glowingCorners(vertices: Vertex[], glowing: Set<VertexId>, picked: string | null): GlowSpot[] {
  if (!glowing.size) return [];
  return vertices.filter((v) => glowing.has(v.id) && v.id !== picked).map((v) => ({ id: v.id, at: v }));
}

function glowingSides(edges: GameState['edges'], glowing: Set<EdgeId>, picked: string | null, vertices: BoardIndex['vertices']): GlowSide[] {
  if (!glowing.size) return [];
  const sides: GlowSide[] = [];
  for (const edge of edges) {
    if (!glowing.has(edge.id) || edge.id === picked) continue;
    const a = vertices.get(edge.v1);
    const b = vertices.get(edge.v2);
    if (a && b) sides.push({ id: edge.id, a, b });
  }
  return sides;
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
  // One index per kind of record: a new state shares the records it left
  // alone, so a road placed keeps the tiles' and corners' indexes, and the
  // layers drawn from them (every tile, clip and harbour) skip.
  const hexIndex = useMemo(() => byId(hexes), [hexes]);
  const vertexIndex = useMemo(() => byId(vertices), [vertices]);
  const edgeIndex = useMemo(() => byId(edges), [edges]);
  const index = useMemo<BoardIndex>(() => ({ hexes: hexIndex, vertices: vertexIndex, edges: edgeIndex }), [hexIndex, vertexIndex, edgeIndex]);
  const corners = useMemo(() => cornerLists(state.hexVertexIds, vertexIndex), [state.hexVertexIds, vertexIndex]);
  const asker = useMemo<Asker>(() => ask ?? ((queries) => askAll(state, queries)), [ask, state]);
  const askedTargets = useMemo(() => boardTargets(state, mode, selectedUnit, asker), [state, mode, selectedUnit, asker]);
  const askedSight = useMemo(() => fogView(state, viewerPlayerId, asker), [state, viewerPlayerId, asker]);
  const targets = useSameIfEqual(askedTargets, sameTargets);
  const fog = useSameIfEqual(askedSight, sameFog);
  const seaModule = hasSeaModule(state.expansions);
  const playerColors = useSameIfEqual(state.players.map((p) => p.color), sameList);
  const colors = rulesCatalogue().terrainColors;
  const current = state.players[state.currentPlayer];
  const glowColor = current?.color ?? '#fbbf24';
  // Only a covered tile is drawn in the current player's colour: handed to
  // every tile, each turn passed would draw all of them again (50 to 100 ms
  // on the largest board).
  const coverColor = targets.coveredHexes.size > 0 ? glowColor : null;
  const colorOf = (owner: PlayerId | null | undefined) => (owner === null || owner === undefined ? '#fff' : playerColors[owner] ?? '#fff');
  const pickedVertex = setupPick?.kind === 'town' ? setupPick.id : null;
  const pickedEdge = setupPick && setupPick.kind !== 'town' ? setupPick.id : null;
  const cornerGlows = useMemo(() => glowingCorners(vertices, targets.glowVertices, pickedVertex), [vertices, targets.glowVertices, pickedVertex]);
  const sideGlows = useMemo(() => glowingSides(edges, targets.glowEdges, pickedEdge, vertexIndex), [edges, targets.glowEdges, pickedEdge, vertexIndex]);
  const hexClicks = state.phase === 'bandit' || state.phase === 'pirate';
  const wideHits = state.phase === 'build' && (mode === 'army' || mode === 'fleet');
  const discs =
    state.phase === 'build' && (mode === 'army' || mode === 'fleet' || ((mode === 'unit_move' || mode === 'break_route') && !!selectedUnit));
  const bounds = state.boardBounds;
  const stack = useRef<HTMLDivElement>(null);
  const pictures = useRef<HTMLDivElement>(null);
  usePinnedPicture(stack, pictures, { width: bounds.maxX - bounds.minX, height: bounds.maxY - bounds.minY });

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

  const frame = {
    viewBox: `${bounds.minX} ${bounds.minY} ${bounds.maxX - bounds.minX} ${bounds.maxY - bounds.minY}`,
    preserveAspectRatio: 'xMidYMid meet',
    width: '100%',
    height: '100%',
    style: { pointerEvents: 'none' as const },
  };

  // The pictures, one over the other, in the board's drawing order: the
  // ground (tiles, harbours); the sides; the glowing sides; the units and
  // corners; the glowing corners; and, while any take clicks, the
  // unit-target discs and the units that take clicks. The ground and each
  // kind of glow lie in compositing layers of their own (board.css,
  // glowLayer), so a click that changes pieces or glows all over the board
  // repaints only the pictures it changes. All are laid out at a pinned
  // size and scaled to the stack's box (pinnedPicture), and none reads the
  // play view's fit scale (data-fit-skip, FitToScreen).
  const clicksOver = discs || activeUnits.length > 0;
  return (
    <div ref={stack} className="brennix-board-stack" data-fit-skip="">
      <div ref={pictures} className="brennix-board-pictures">
        <svg className="brennix-board-ground" {...frame}>
          <defs>
            <TerrainGradients colors={colors} />
            <TileClips hexes={hexes} corners={corners} />
          </defs>

          <TilesLayer
            hexes={hexes}
            corners={corners}
            fog={fog}
            banditHex={state.sevenMode === 'normal' ? state.banditHex : null}
            coveredHexes={targets.coveredHexes}
            coverColor={coverColor}
            wireframe={wireframe}
            onHexClick={hexClicks ? onHexClick : undefined}
          />

          <HarborsLayer vertices={vertices} hexes={hexIndex} fog={fog} terrainColors={colors} wireframe={wireframe} />
        </svg>
        <svg className="brennix-board" {...frame} data-testid="board">
          {/* Under every piece, a pointer stops here: the browser finds what
              lies under the pointer on every move, press and release, and
              below this picture it would walk every shape of every tile
              (1 to 2 ms a time on the largest board). Left out while the
              tiles take clicks. Never painted. */}
          {!hexClicks && (
            <rect
              data-layer="pointer-floor"
              x={bounds.minX - (bounds.maxX - bounds.minX)}
              y={bounds.minY - (bounds.maxY - bounds.minY)}
              width={3 * (bounds.maxX - bounds.minX)}
              height={3 * (bounds.maxY - bounds.minY)}
              visibility="hidden"
              style={{ pointerEvents: 'fill' }}
            />
          )}
          {seaModule && state.pirateHex && index.hexes.has(state.pirateHex) && <PirateMarker at={index.hexes.get(state.pirateHex)!} />}

          <SidesLayer
            edges={edges}
            vertices={vertexIndex}
            fog={fog}
            targets={targets}
            pickedEdge={pickedEdge}
            colors={playerColors}
            wideHits={wideHits}
            onEdgeClick={onEdgeClick}
          />
        </svg>
        <GlowPicture frame={frame} lit={sideGlows.length > 0}>
          <SideGlows sides={sideGlows} color={glowColor} wideHit={wideHits} onEdgeClick={onEdgeClick} />
        </GlowPicture>
        <svg {...frame} data-picture="pieces">
          <g data-layer="units">{passiveUnits.map(drawUnit)}</g>

          <CornersLayer
            vertices={vertices}
            fog={fog}
            targets={targets}
            pickedVertex={pickedVertex}
            colors={playerColors}
            onVertexClick={onVertexClick}
          />
        </svg>
        <GlowPicture frame={frame} lit={cornerGlows.length > 0}>
          <CornerGlows spots={cornerGlows} color={glowColor} onVertexClick={onVertexClick} />
        </GlowPicture>
        {clicksOver && (
          <svg {...frame} data-picture="over">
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
        )}
      </div>
    </div>
  );
}

// A new state that changes only what the header shows (the trades switch)
// neither redraws the board nor asks the engine again.
export const BoardView = memo(BoardViewImpl, samePropsBelowHeader);
