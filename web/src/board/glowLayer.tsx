import { memo, type PointerEvent as ReactPointerEvent } from 'react';
import { insetSegment, type Point } from './drawingRules';
import { clickable } from './boardCells';

// The glowing corners and sides, each kind drawn as one path of many
// subpaths with one transparent hit path under the same handler. Lighting
// or clearing hundreds of spots is then one attribute change, where one
// element per spot cost the page a layout of each (tens of microseconds a
// shape, a tenth of a second for every free corner of the largest board).
// A release is mapped to the nearest glowing spot by the geometry drawn
// here. The layer names its spots and their board points in two parallel
// attributes (`data-glowing`, `data-at`), for tools that look for them.

export const CORNER_HIT_RADIUS = 18;
const RING_RADIUS = 14;

export interface GlowSpot {
  id: string;
  at: Point;
}

export interface GlowSide {
  id: string;
  a: Point;
  b: Point;
}

// A point of the board under a pointer at client (x, y): the picture keeps
// its aspect and is centred in its box (xMidYMid meet), and any zoom or pan
// of the viewport scales and moves that box. A picture with no box of its
// own (no layout) takes client points as board points.
export function boardPointAt(svg: SVGSVGElement | null, clientX: number, clientY: number): Point {
  const box = svg?.getBoundingClientRect();
  const view = svg?.viewBox?.baseVal;
  if (!box || !view || !box.width || !box.height || !view.width || !view.height) return { x: clientX, y: clientY };
  const scale = Math.min(box.width / view.width, box.height / view.height);
  const left = box.left + (box.width - view.width * scale) / 2;
  const top = box.top + (box.height - view.height * scale) / 2;
  return { x: view.x + (clientX - left) / scale, y: view.y + (clientY - top) / scale };
}

function distanceToSegment(p: Point, a: Point, b: Point): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const length = dx * dx + dy * dy;
  const t = length ? Math.max(0, Math.min(1, ((p.x - a.x) * dx + (p.y - a.y) * dy) / length)) : 0;
  return Math.hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The spot nearest to `p` within `reach`, or null.
export function nearest<S>(spots: readonly S[], p: Point, distance: (spot: S, p: Point) => number, reach: number): S | null {
  let best: S | null = null;
  let bestDistance = reach;
  for (const spot of spots) {
    const d = distance(spot, p);
    if (d <= bestDistance) {
      best = spot;
      bestDistance = d;
    }
  }
  return best;
}

// A release on a hit path reports the nearest spot and goes no further; one
// that finds none (the path's rim) passes on as a release on the board.
function releaseOnNearest<S extends { id: string }>(spots: readonly S[], distance: (spot: S, p: Point) => number, reach: number, report: (id: string) => void) {
  return (event: ReactPointerEvent<SVGPathElement>) => {
    const p = boardPointAt(event.currentTarget.ownerSVGElement, event.clientX, event.clientY);
    const spot = nearest(spots, p, distance, reach);
    if (!spot) return;
    event.stopPropagation();
    report(spot.id);
  };
}

const at = (p: Point) => `${p.x},${p.y}`;
const circle = (p: Point, r: number) => `M${p.x + r},${p.y}a${r},${r} 0 1,0 ${-2 * r},0a${r},${r} 0 1,0 ${2 * r},0`;
const cornerDistance = (spot: GlowSpot, p: Point) => Math.hypot(p.x - spot.at.x, p.y - spot.at.y);
const sideDistance = (side: GlowSide, p: Point) => distanceToSegment(p, side.a, side.b);

export const CornerGlows = memo(function CornerGlows({ spots, color, onVertexClick }: { spots: GlowSpot[]; color: string; onVertexClick: (id: string) => void }) {
  if (!spots.length) return null;
  return (
    <g data-layer="corner-glows" data-glowing={spots.map((s) => s.id).join(' ')} data-at={spots.map((s) => at(s.at)).join(' ')}>
      <path data-glow="" d={spots.map((s) => circle(s.at, RING_RADIUS)).join('')} fill="none" stroke={color} strokeWidth={2.5} strokeDasharray="2 2" style={{ pointerEvents: 'none' }} />
      <path
        data-hit=""
        d={spots.map((s) => circle(s.at, CORNER_HIT_RADIUS)).join('')}
        fill="transparent"
        style={clickable}
        onPointerUp={releaseOnNearest(spots, cornerDistance, CORNER_HIT_RADIUS, onVertexClick)}
      />
    </g>
  );
});

export const SideGlows = memo(function SideGlows({
  sides,
  color,
  wideHit,
  onEdgeClick,
}: {
  sides: GlowSide[];
  color: string;
  wideHit: boolean;
  onEdgeClick: (id: string) => void;
}) {
  if (!sides.length) return null;
  const hitWidth = wideHit ? 26 : 16;
  const middle = (s: GlowSide) => ({ x: (s.a.x + s.b.x) / 2, y: (s.a.y + s.b.y) / 2 });
  const glow = sides.map((s) => {
    const [p, q] = insetSegment(s.a, s.b, 10);
    return `M${at(p)}L${at(q)}`;
  });
  return (
    <g data-layer="side-glows" data-glowing={sides.map((s) => s.id).join(' ')} data-at={sides.map((s) => at(middle(s))).join(' ')}>
      <path data-glow="" d={glow.join('')} fill="none" stroke={color} strokeDasharray="4 4" strokeWidth={5} strokeLinecap="round" opacity={0.9} style={{ pointerEvents: 'none' }} />
      <path
        data-hit=""
        d={sides.map((s) => `M${at(s.a)}L${at(s.b)}`).join('')}
        fill="none"
        stroke="transparent"
        strokeWidth={hitWidth}
        style={clickable}
        onPointerUp={releaseOnNearest(sides, sideDistance, hitWidth / 2, onEdgeClick)}
      />
    </g>
  );
});
