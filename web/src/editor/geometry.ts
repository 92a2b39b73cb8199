import type { BoardBounds, HexId, Vertex } from '../engine/gameState';
import type { BoardTemplate } from '../engine/boardPieces';
import type { Point } from '../board/drawingRules';
import { ringOf } from './layouts';

// The template's shapes as the editor draws them: each hex's corners, the
// part of the template worth showing, and where a rim harbour sits.

// Each template hex's corners, taken from the template's own corner list
// and ordered around the hex as the board draws them.
export function templateCorners(template: BoardTemplate): Map<HexId, Point[]> {
  const byHex = new Map<HexId, Vertex[]>(template.hexes.map((hex) => [hex.id, []]));
  for (const vertex of template.vertices) for (const id of vertex.hexes) byHex.get(id)?.push(vertex);
  const centres = new Map(template.hexes.map((hex) => [hex.id, hex]));
  const corners = new Map<HexId, Point[]>();
  for (const [id, list] of byHex) {
    const centre = centres.get(id)!;
    const angle = (p: Point) => (Math.atan2(p.y - centre.y, p.x - centre.x) + (2 * Math.PI + Math.PI / 6)) % (2 * Math.PI);
    corners.set(
      id,
      [...list].sort((a, b) => angle(a) - angle(b)).map((v) => ({ x: v.x, y: v.y })),
    );
  }
  return corners;
}

const VIEW_PAD = 80;

// The active hexes and two rings of template hexes around them, padded; the
// whole template while no hex is active.
export function editorViewBox(template: BoardTemplate, corners: Map<HexId, Point[]>, active: ReadonlySet<HexId>): BoardBounds {
  const activeHexes = template.hexes.filter((hex) => active.has(hex.id));
  if (activeHexes.length === 0) return template.boardBounds;
  const near = template.hexes.filter((hex) =>
    activeHexes.some((a) => ringOf({ q: hex.q - a.q, r: hex.r - a.r }) <= 2),
  );
  const points = near.flatMap((hex) => corners.get(hex.id) ?? []);
  return {
    minX: Math.min(...points.map((p) => p.x)) - VIEW_PAD,
    minY: Math.min(...points.map((p) => p.y)) - VIEW_PAD,
    maxX: Math.max(...points.map((p) => p.x)) + VIEW_PAD,
    maxY: Math.max(...points.map((p) => p.y)) + VIEW_PAD,
  };
}

const RIM_OFFSET = 18;

// A corner on the rim of the board is drawn out beyond it, away from the
// board's centre, so its badge does not sit on the tiles.
export function rimPoint(vertex: Point): Point {
  const length = Math.hypot(vertex.x, vertex.y) || 1;
  return { x: vertex.x + (vertex.x / length) * RIM_OFFSET, y: vertex.y + (vertex.y / length) * RIM_OFFSET };
}
