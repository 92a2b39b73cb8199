import type { Edge, GuardPiece, Harbor, UnitKind, Vertex } from '../engine/gameState';
import { insetSegment, type Point } from './drawingRules';

// The shapes of the pieces on the board, each drawn at its own point.

const noPointer = { pointerEvents: 'none' as const };

export function HarborBadge({
  corner,
  badge,
  port,
  owned,
  fill,
  wireframe,
}: {
  corner: Point;
  badge: Point;
  port: Harbor;
  owned: boolean;
  fill: string;
  wireframe: boolean;
}) {
  return (
    <g data-harbor={`${port.ratio}:${port.resource ?? 'any'}`} style={noPointer}>
      <line x1={corner.x} y1={corner.y} x2={badge.x} y2={badge.y} stroke={owned ? '#94a3b8' : '#64748b'} strokeDasharray="2 2" strokeWidth={1.5} />
      <circle
        cx={badge.x}
        cy={badge.y}
        r={11}
        fill={wireframe ? 'none' : fill}
        stroke={wireframe ? '#93c5fd' : owned ? '#f1f5f9' : '#e2e8f0'}
        strokeWidth={owned ? 2 : 1.5}
      />
      <text
        x={badge.x}
        y={badge.y + 3.5}
        fontSize={8}
        fontWeight="bold"
        textAnchor="middle"
        fill={wireframe ? '#bfdbfe' : port.resource === 'grain' ? '#1f2937' : '#fff'}
      >
        {port.ratio}:1
      </text>
    </g>
  );
}

export function PirateMarker({ at }: { at: Point }) {
  return (
    <g data-pirate="" style={noPointer}>
      <circle cx={at.x} cy={at.y} r={12} fill="#1e1b4b" stroke="#fbbf24" strokeWidth={2} />
      <text x={at.x} y={at.y + 4} fontSize={11} textAnchor="middle" fill="#fbbf24">
        P
      </text>
    </g>
  );
}

export function RouteStroke({ a, b, edge, color }: { a: Point; b: Point; edge: Edge; color: string }) {
  const [p, q] = insetSegment(a, b, 10);
  const line = { x1: p.x, y1: p.y, x2: q.x, y2: q.y, stroke: color, strokeLinecap: 'round' as const };
  if (edge.isMaritime) return <line data-route="maritime" {...line} strokeWidth={5} strokeDasharray="4 3" style={noPointer} />;
  if (edge.isRail) {
    return (
      <g data-route="rail" style={noPointer}>
        <line {...line} strokeWidth={8} opacity={0.35} />
        <line {...line} strokeWidth={4} strokeDasharray="3 5" />
      </g>
    );
  }
  return <line data-route="road" {...line} strokeWidth={7} style={noPointer} />;
}

export function Building({ vertex, color }: { vertex: Vertex; color: string }) {
  const { x, y } = vertex;
  if (vertex.type === 'rubble') {
    return (
      <g data-building="rubble" style={noPointer}>
        <circle cx={x} cy={y} r={10} fill="#57534e" stroke="#0f172a" strokeWidth={1.5} />
        <text x={x} y={y + 4} fontSize={9} textAnchor="middle" fill="#e7e5e4">
          R
        </text>
      </g>
    );
  }
  if (vertex.type === 'city') {
    return (
      <g data-building="city" style={noPointer}>
        <rect x={x - 13} y={y - 13} width={26} height={26} rx={4} fill={color} stroke="#0f172a" strokeWidth={2} />
        <rect x={x - 7} y={y - 7} width={14} height={14} rx={2} fill="rgba(255,255,255,0.45)" />
      </g>
    );
  }
  const house = [
    [0, -14],
    [12, -3],
    [12, 12],
    [-12, 12],
    [-12, -3],
  ];
  return (
    <polygon
      data-building="town"
      points={house.map(([dx, dy]) => `${x + dx},${y + dy}`).join(' ')}
      fill={color}
      stroke="#0f172a"
      strokeWidth={2}
      style={noPointer}
    />
  );
}

export function GuardBadge({ at, guard, color }: { at: Point; guard: GuardPiece; color: string }) {
  const cx = at.x - 18;
  const cy = at.y - 16;
  return (
    <g data-guard={guard.level} style={noPointer}>
      <circle cx={cx} cy={cy} r={7} fill={color} stroke="#0f172a" strokeWidth={1} />
      <text x={cx} y={cy + 3} fontSize={8} fontWeight="bold" fill="#fff" textAnchor="middle">
        {'⚔'.repeat(Math.max(0, guard.level))}
      </text>
      {guard.active && <circle cx={cx} cy={cy} r={8.5} fill="none" stroke="#ef4444" strokeWidth={1.5} />}
    </g>
  );
}

const UNIT_SYMBOL: Record<UnitKind, string> = { army: '🪖', fleet: '⚓', balloon: '🎈' };

export function UnitDisc({
  at,
  kind,
  color,
  emphasised,
  onPick,
  unitId,
}: {
  at: Point;
  kind: UnitKind;
  color: string;
  emphasised: boolean;
  onPick?: () => void;
  unitId: string;
}) {
  return (
    <g
      data-unit={unitId}
      style={onPick ? { cursor: 'pointer', pointerEvents: 'auto' } : noPointer}
      onPointerUp={
        onPick &&
        ((event) => {
          event.stopPropagation();
          onPick();
        })
      }
    >
      <circle
        cx={at.x}
        cy={at.y}
        r={emphasised ? 11 : 9}
        fill={color}
        stroke={emphasised ? '#fbbf24' : '#0f172a'}
        strokeWidth={emphasised ? 2.5 : 1.5}
      />
      <text x={at.x} y={at.y + 3.5} fontSize={9} fontWeight="bold" fill="#0f172a" textAnchor="middle">
        {UNIT_SYMBOL[kind] ?? '?'}
      </text>
    </g>
  );
}
