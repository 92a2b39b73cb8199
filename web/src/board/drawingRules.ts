import type { GameState, Hex, Unit, Vertex } from '../engine/gameState';

// The small geometric and colour rules of the board drawing.

export interface Point {
  x: number;
  y: number;
}

// A colour "#rrggbb" with each channel moved by 255 × amount, clamped.
export function shadeColor(color: string, amount: number): string {
  const channels = [1, 3, 5].map((at) => parseInt(color.slice(at, at + 2), 16));
  return (
    '#' +
    channels
      .map((value) => Math.min(255, Math.max(0, Math.floor(value + 255 * amount + 0.5))))
      .map((value) => value.toString(16).padStart(2, '0'))
      .join('')
  );
}

const PIP_COUNTS: Record<number, number> = { 2: 1, 3: 2, 4: 3, 5: 4, 6: 5, 8: 5, 9: 4, 10: 3, 11: 2, 12: 1 };
const PIP_SPOTS: Point[] = [
  { x: 0, y: 0 },
  { x: -6, y: -4 },
  { x: 6, y: -4 },
  { x: -6, y: 4 },
  { x: 6, y: 4 },
  { x: -7, y: 0 },
  { x: 7, y: 0 },
  { x: 0, y: -6 },
  { x: 0, y: 6 },
];

export function pipSpots(number: number): Point[] {
  return PIP_SPOTS.slice(0, PIP_COUNTS[number] ?? 0);
}

export const isRedNumber = (number: number) => number === 6 || number === 8;

// Deserts and sea carry a token only under an oil or fish overlay.
export function showsNumberToken(hex: Pick<Hex, 'number' | 'resource' | 'overlay'>): boolean {
  if (hex.number === null || hex.number === undefined) return false;
  return (hex.resource !== 'desert' && hex.resource !== 'sea') || !!hex.overlay;
}

// The tile centre is the midpoint of corners 0 and 3.
export function tileCentre(corners: Point[], hex: Point): Point {
  if (corners.length < 4) return { x: hex.x, y: hex.y };
  return { x: (corners[0].x + corners[3].x) / 2, y: (corners[0].y + corners[3].y) / 2 };
}

// A point `inset` units inside each end of a segment.
export function insetSegment(a: Point, b: Point, inset: number): [Point, Point] {
  const length = Math.hypot(b.x - a.x, b.y - a.y) || 1;
  const ux = (b.x - a.x) / length;
  const uy = (b.y - a.y) / length;
  return [
    { x: a.x + ux * inset, y: a.y + uy * inset },
    { x: b.x - ux * inset, y: b.y - uy * inset },
  ];
}

// Where a harbour badge sits: out to sea when the corner touches both land
// and sea, else outward from the board's centre.
export function harborBadgePoint(vertex: Vertex, hexesById: Map<string, Hex>): Point {
  const hexes = vertex.hexes.map((id) => hexesById.get(id)).filter((h): h is Hex => !!h);
  const land = hexes.filter((h) => h.resource && h.resource !== 'sea');
  const sea = hexes.filter((h) => h.resource === 'sea');
  const mean = (list: Hex[]) => ({
    x: list.reduce((sum, h) => sum + h.x, 0) / list.length,
    y: list.reduce((sum, h) => sum + h.y, 0) / list.length,
  });
  let dx: number;
  let dy: number;
  let distance: number;
  if (land.length && sea.length) {
    const from = mean(land);
    const to = mean(sea);
    dx = to.x - from.x;
    dy = to.y - from.y;
    distance = 22;
  } else {
    dx = vertex.x;
    dy = vertex.y;
    distance = 20;
  }
  const length = Math.hypot(dx, dy) || 1;
  return { x: vertex.x + (dx / length) * distance, y: vertex.y + (dy / length) * distance };
}

// The drawing point of a unit, or null when it has none.
export function unitAnchor(state: Pick<GameState, 'vertices' | 'edges'>, unit: Unit, index?: BoardIndex): Point | null {
  const vertexOf = (id: string) => index?.vertices.get(id) ?? state.vertices.find((v) => v.id === id);
  if (unit.vertexId) {
    const vertex = vertexOf(unit.vertexId);
    if (!vertex) return null;
    if (unit.kind === 'balloon') return { x: vertex.x, y: vertex.y - 22 };
    if (vertex.owner !== null && (vertex.type === 'town' || vertex.type === 'city')) {
      return unit.kind === 'fleet' ? { x: vertex.x + 16, y: vertex.y + 14 } : { x: vertex.x + 16, y: vertex.y + 2 };
    }
    return { x: vertex.x, y: vertex.y };
  }
  if (unit.edgeId) {
    const edge = index?.edges.get(unit.edgeId) ?? state.edges.find((e) => e.id === unit.edgeId);
    const a = edge && vertexOf(edge.v1);
    const b = edge && vertexOf(edge.v2);
    if (!a || !b) return null;
    return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
  }
  return null;
}

// Lookups by id for one board; the board's lists never change length.
export interface BoardIndex {
  hexes: Map<string, Hex>;
  vertices: Map<string, Vertex>;
  edges: Map<string, GameState['edges'][number]>;
}

