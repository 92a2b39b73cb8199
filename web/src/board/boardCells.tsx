import { memo, type PointerEvent as ReactPointerEvent } from 'react';
import type { Edge, Hex, Vertex } from '../engine/gameState';
import { harborBadgePoint, insetSegment, type Point } from './drawingRules';
import { HexTile } from './HexTile';
import { Building, GuardBadge, HarborBadge, RouteStroke } from './pieces';

// One memoised cell per tile, harbour, side and corner. A new state shares
// the records that did not change with the state before, and every other
// prop here is a plain value or a stable callback, so a redraw only touches
// the cells whose record, highlight or colour changed.

export const AMBER = '#f59e0b';
export const PICKED = '#fbbf24';
export const clickable = { cursor: 'pointer', pointerEvents: 'auto' as const };
const noPointer = { pointerEvents: 'none' as const };

// Releases over a clickable element report it and go no further.
export function release(report: () => void) {
  return (event: ReactPointerEvent) => {
    event.stopPropagation();
    report();
  };
}

const samePoints = (a: Point[], b: Point[]) => a.length === b.length && a.every((p, i) => p.x === b[i].x && p.y === b[i].y);

// Equal when every prop is identical, the corner lists compared by value
// (they are gathered afresh for each draw).
function sameExceptCorners<P extends { corners: Point[] }>(a: P, b: P): boolean {
  for (const key of Object.keys(b) as (keyof P)[]) {
    if (key === 'corners') continue;
    if (a[key] !== b[key]) return false;
  }
  return Object.keys(a).length === Object.keys(b).length && samePoints(a.corners, b.corners);
}

const polygonPoints = (corners: Point[]) => corners.map((c) => `${c.x},${c.y}`).join(' ');

export const TileClip = memo(function TileClip({ hexId, corners }: { hexId: string; corners: Point[] }) {
  return (
    <clipPath id={`clip-${hexId}`}>
      <polygon points={polygonPoints(corners)} />
    </clipPath>
  );
}, sameExceptCorners);

interface TileCellProps {
  hex: Hex;
  corners: Point[];
  fogged: boolean;
  isBandit: boolean;
  // The colour of the cover over a tile the current action covers, or null.
  cover: string | null;
  wireframe: boolean;
  onHexClick?: (hexId: string) => void;
}

export const TileCell = memo(function TileCell({ hex, corners, fogged, isBandit, cover, wireframe, onHexClick }: TileCellProps) {
  const points = polygonPoints(corners);
  if (fogged) {
    return (
      <g data-fogged={hex.id} style={noPointer}>
        <polygon points={points} fill="#0f172a" stroke="rgba(51,65,85,0.9)" strokeWidth={2} />
        <text x={hex.x} y={hex.y} fontSize={14} fill="#475569" textAnchor="middle">
          ?
        </text>
      </g>
    );
  }
  return (
    <g>
      <HexTile hex={hex} corners={corners} isBandit={isBandit} onClick={onHexClick} wireframe={wireframe} />
      {cover && <polygon data-covered={hex.id} points={points} fill={cover} opacity={0.18} style={noPointer} />}
    </g>
  );
}, sameExceptCorners);

interface HarborCellProps {
  vertex: Vertex;
  hexes: Map<string, Hex>;
  fill: string;
  wireframe: boolean;
}

export const HarborCell = memo(function HarborCell({ vertex, hexes, fill, wireframe }: HarborCellProps) {
  if (!vertex.port) return null;
  return (
    <HarborBadge corner={vertex} badge={harborBadgePoint(vertex, hexes)} port={vertex.port} owned={vertex.owner !== null} fill={fill} wireframe={wireframe} />
  );
});

interface SideCellProps {
  edge: Edge;
  a: Point;
  b: Point;
  // The owner's colour; null draws no route (none, or hidden by fog).
  routeColor: string | null;
  amber: boolean;
  picked: boolean;
  wideHit: boolean;
  onEdgeClick: (edgeId: string) => void;
}

// A side's route and the marks that stay its own: the picked side and the
// amber ones, few at a time. Glowing sides are drawn together (glowLayer).
export const SideCell = memo(function SideCell({ edge, a, b, routeColor, amber, picked, wideHit, onEdgeClick }: SideCellProps) {
  const [p, q] = insetSegment(a, b, 10);
  const inset = { x1: p.x, y1: p.y, x2: q.x, y2: q.y };
  const report = release(() => onEdgeClick(edge.id));
  return (
    <g data-edge={edge.id}>
      {routeColor !== null && <RouteStroke a={a} b={b} edge={edge} color={routeColor} />}
      {picked && <line data-picked="" {...inset} stroke={PICKED} strokeWidth={8} strokeLinecap="round" opacity={0.95} style={clickable} onPointerUp={report} />}
      {amber && !picked && <line data-amber="" {...inset} stroke={AMBER} strokeDasharray="3 3" strokeWidth={5} strokeLinecap="round" opacity={0.75} style={clickable} onPointerUp={report} />}
      {(amber || picked) && (
        <line data-hit="" x1={a.x} y1={a.y} x2={b.x} y2={b.y} stroke="transparent" strokeWidth={wideHit ? 26 : 16} style={clickable} onPointerUp={report} />
      )}
    </g>
  );
});

interface CornerCellProps {
  vertex: Vertex;
  // The building's colour; null draws no building.
  buildingColor: string | null;
  guardColor: string | null;
  amber: boolean;
  picked: boolean;
  onVertexClick: (vertexId: string) => void;
}

// A corner's building and guard, and the marks that stay its own: the
// picked corner and the amber ones. Glowing corners are drawn together
// (glowLayer).
export const CornerCell = memo(function CornerCell({ vertex, buildingColor, guardColor, amber, picked, onVertexClick }: CornerCellProps) {
  const report = release(() => onVertexClick(vertex.id));
  const { x, y } = vertex;
  return (
    <g data-vertex={vertex.id}>
      {buildingColor !== null && <Building vertex={vertex} color={buildingColor} />}
      {picked && <circle data-picked="" cx={x} cy={y} r={16} fill={PICKED} stroke="#0f172a" strokeWidth={2} opacity={0.9} style={clickable} onPointerUp={report} />}
      {amber && !picked && <circle data-amber="" cx={x} cy={y} r={14} fill="none" stroke={AMBER} strokeWidth={2.5} strokeDasharray="3 3" style={clickable} onPointerUp={report} />}
      {(amber || picked) && <circle data-hit="" cx={x} cy={y} r={18} fill="transparent" style={clickable} onPointerUp={report} />}
      {vertex.guard && guardColor !== null && <GuardBadge at={vertex} guard={vertex.guard} color={guardColor} />}
    </g>
  );
});
