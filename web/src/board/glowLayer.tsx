import { memo, useState, type PointerEvent as ReactPointerEvent, type ReactNode, type SVGProps } from 'react';
import { insetSegment, type Point } from './drawingRules';

// The glowing corners and sides, each kind drawn as paths of many
// subpaths with transparent hit paths under the same handler. Lighting or
// clearing hundreds of spots is then a few attribute changes, where one
// element per spot cost the page a layout of each (tens of microseconds a
// shape, a tenth of a second for every free corner of the largest board).
// The paths are cut by square regions of the board: the browser repaints
// the box of a path that changed, so a spot picked or a glow that moves
// beside a new piece repaints its region alone (about 1 ms on the largest
// board), where one path for the whole board repainted the whole picture
// (15 to 25 ms).
// A release is mapped to the nearest glowing spot of the whole layer by the
// geometry drawn here. The layer names its spots and their board points in
// two parallel attributes (`data-glowing`, `data-at`), for tools that look
// for them.
//
// Each kind of glow lies in a picture of its own, a compositing layer
// (board.css). When nothing of its kind glows, the picture goes dark and
// keeps its last glows, unseen, naming no spot and taking no pointer; lit
// again, only the regions whose glows differ from the kept ones are
// rewritten. Taking the glows out instead repainted all the area they had
// covered (on the largest board 19 ms of paint at "Confirm town", when
// every corner's glow goes), and a layer hidden in a way that drops its
// drawing is repainted whole when shown (15 to 25 ms at every mode
// switched on).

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

// A region's side, in board units: about three tiles.
const REGION = 256;

// The spots by the region their point lies in, regions in a fixed order
// (row by row), each with its key: a region keeps its paths from one draw
// to the next, and only those of a region whose spots changed are written.
function byRegion<S>(spots: readonly S[], point: (spot: S) => Point): [key: string, spots: S[]][] {
  const regions = new Map<string, { row: number; column: number; spots: S[] }>();
  for (const spot of spots) {
    const p = point(spot);
    const row = Math.floor(p.y / REGION);
    const column = Math.floor(p.x / REGION);
    const key = `${row}:${column}`;
    let region = regions.get(key);
    if (!region) regions.set(key, (region = { row, column, spots: [] }));
    region.spots.push(spot);
  }
  return [...regions.entries()].sort(([, a], [, b]) => a.row - b.row || a.column - b.column).map(([key, region]) => [key, region.spots]);
}

// Board points written to a tenth of a unit: the engine's points carry
// some fifteen digits, which cost the page to write and to read back and
// show nothing more on any screen.
const num = (v: number) => Math.round(v * 10) / 10;
const at = (p: Point) => `${num(p.x)},${num(p.y)}`;
const circle = (p: Point, r: number) => `M${num(p.x + r)},${num(p.y)}a${r},${r} 0 1,0 ${-2 * r},0a${r},${r} 0 1,0 ${2 * r},0`;

// The text of each spot's shapes, kept by its board point: a board's points
// are the same objects from one state to the next while their records
// stand, so the glows lit again (every free corner at each set-up turn, 860
// on the largest board: 2 to 3 ms to write afresh) are joined from kept text.
interface SpotText {
  glow: string;
  hit: string;
  at: string;
}
const cornerText = new WeakMap<Point, SpotText>();
const sideText = new WeakMap<Point, WeakMap<Point, SpotText>>();

function textOfCorner(spot: GlowSpot): SpotText {
  let text = cornerText.get(spot.at);
  if (!text) cornerText.set(spot.at, (text = { glow: circle(spot.at, RING_RADIUS), hit: circle(spot.at, CORNER_HIT_RADIUS), at: at(spot.at) }));
  return text;
}

const middle = (s: GlowSide) => ({ x: (s.a.x + s.b.x) / 2, y: (s.a.y + s.b.y) / 2 });

function textOfSide(side: GlowSide): SpotText {
  let fromA = sideText.get(side.a);
  if (!fromA) sideText.set(side.a, (fromA = new WeakMap()));
  let text = fromA.get(side.b);
  if (!text) {
    const [p, q] = insetSegment(side.a, side.b, 10);
    fromA.set(side.b, (text = { glow: `M${at(p)}L${at(q)}`, hit: `M${at(side.a)}L${at(side.b)}`, at: at(middle(side)) }));
  }
  return text;
}
const cornerDistance = (spot: GlowSpot, p: Point) => Math.hypot(p.x - spot.at.x, p.y - spot.at.y);
const sideDistance = (side: GlowSide, p: Point) => distanceToSegment(p, side.a, side.b);

// The picture of one kind of glow, dark while `lit` is false (board.css).
export function GlowPicture({ frame, lit, children }: { frame: SVGProps<SVGSVGElement>; lit: boolean; children: ReactNode }) {
  return (
    <svg {...frame} className="brennix-board-glows" data-dark={lit ? undefined : ''}>
      {children}
    </svg>
  );
}

// The hit paths take the pointer from their layer, which passes it on only
// while lit (the picture itself lets every pointer through).
const live = { pointerEvents: 'auto' as const };
const hit = { cursor: 'pointer' };

// What a glow layer draws: what it is handed while anything glows, else
// what it last drew (with nothing of it live).
function useKeptWhileDark<P extends Record<string, unknown>>(drawn: P, lit: boolean): P {
  const [kept, keep] = useState(drawn);
  if (lit && Object.keys(drawn).some((key) => drawn[key] !== kept[key])) keep(drawn);
  return lit ? drawn : kept;
}

export const CornerGlows = memo(function CornerGlows(props: { spots: GlowSpot[]; color: string; onVertexClick: (id: string) => void }) {
  const lit = props.spots.length > 0;
  const { spots, color } = useKeptWhileDark({ spots: props.spots, color: props.color }, lit);
  if (!spots.length) return null;
  const release = lit ? releaseOnNearest(spots, cornerDistance, CORNER_HIT_RADIUS, props.onVertexClick) : undefined;
  return (
    <g
      data-layer="corner-glows"
      style={lit ? live : undefined}
      data-glowing={lit ? spots.map((s) => s.id).join(' ') : undefined}
      data-at={lit ? spots.map((s) => textOfCorner(s).at).join(' ') : undefined}
    >
      {byRegion(spots, (s) => s.at).map(([key, region]) => (
        <g key={key}>
          <path data-glow="" d={region.map((s) => textOfCorner(s).glow).join('')} fill="none" stroke={color} strokeWidth={2.5} strokeDasharray="2 2" style={{ pointerEvents: 'none' }} />
          <path data-hit="" d={region.map((s) => textOfCorner(s).hit).join('')} fill="transparent" style={hit} onPointerUp={release} />
        </g>
      ))}
    </g>
  );
});

export const SideGlows = memo(function SideGlows(props: { sides: GlowSide[]; color: string; wideHit: boolean; onEdgeClick: (id: string) => void }) {
  const lit = props.sides.length > 0;
  const { sides, color, wideHit } = useKeptWhileDark({ sides: props.sides, color: props.color, wideHit: props.wideHit }, lit);
  if (!sides.length) return null;
  const hitWidth = wideHit ? 26 : 16;
  const release = lit ? releaseOnNearest(sides, sideDistance, hitWidth / 2, props.onEdgeClick) : undefined;
  return (
    <g
      data-layer="side-glows"
      style={lit ? live : undefined}
      data-glowing={lit ? sides.map((s) => s.id).join(' ') : undefined}
      data-at={lit ? sides.map((s) => textOfSide(s).at).join(' ') : undefined}
    >
      {byRegion(sides, middle).map(([key, region]) => (
        <g key={key}>
          <path data-glow="" d={region.map((s) => textOfSide(s).glow).join('')} fill="none" stroke={color} strokeDasharray="4 4" strokeWidth={5} strokeLinecap="round" opacity={0.9} style={{ pointerEvents: 'none' }} />
          <path
            data-hit=""
            d={region.map((s) => textOfSide(s).hit).join('')}
            fill="none"
            stroke="transparent"
            strokeWidth={hitWidth}
            style={hit}
            onPointerUp={release}
          />
        </g>
      ))}
    </g>
  );
});
