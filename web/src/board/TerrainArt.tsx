import { memo } from 'react';
// The terrain pictures drawn inside each tile, in board units about the
// tile centre (the tile scales them by 1.5).

const WAVES = ['M -18 -6 Q -12 -11 -6 -6 T 6 -6 T 18 -6', 'M -18 4 Q -12 -1 -6 4 T 6 4 T 18 4', 'M -18 14 Q -12 9 -6 14 T 6 14 T 18 14'];

function Tree({ x, y, scale }: { x: number; y: number; scale: number }) {
  return (
    <g transform={`translate(${x} ${y}) scale(${scale})`}>
      <rect x={-1.6} y={6} width={3.2} height={7} fill="#6b4226" stroke="none" />
      <polygon points="0,-14 8,-3 -8,-3" />
      <polygon points="0,-7 7,4 -7,4" />
    </g>
  );
}

function Stalk({ x, y, tilt }: { x: number; y: number; tilt: number }) {
  return (
    <g transform={`translate(${x} ${y}) rotate(${tilt})`}>
      <line x1={0} y1={-16} x2={0} y2={17} />
      {[-12, -5, 2, 9].map((ky) => (
        <g key={ky}>
          <ellipse cx={-3.2} cy={ky} rx={2.2} ry={3.6} />
          <ellipse cx={3.2} cy={ky} rx={2.2} ry={3.6} />
        </g>
      ))}
    </g>
  );
}

export function SheepArt({ flip = 1 }: { flip?: 1 | -1 }) {
  return (
    <g transform={`scale(${flip} 1)`} strokeLinejoin="round" strokeLinecap="round">
      {[
        [-4, 6, -5, 13.5],
        [1, 7, 1, 14],
        [7, 7, 8, 13.5],
        [11, 6, 12.5, 12.5],
      ].map(([x1, y1, x2, y2]) => (
        <line key={x1} x1={x1} y1={y1} x2={x2} y2={y2} stroke="#475569" strokeWidth={1.7} />
      ))}
      <ellipse cx={3} cy={1} rx={11} ry={7.4} fill="#f8fafc" stroke="#64748b" strokeWidth={1.2} />
      <ellipse cx={13.4} cy={3.2} rx={1.5} ry={1.2} fill="#f8fafc" stroke="#64748b" strokeWidth={0.9} />
      <ellipse cx={-9.4} cy={-4.4} rx={1.4} ry={2.5} fill="#3f3f46" stroke="#27272a" strokeWidth={0.8} />
      <ellipse cx={-10.6} cy={1.1} rx={4.4} ry={3.5} fill="#3f3f46" stroke="#27272a" strokeWidth={1} />
      <ellipse cx={-14.4} cy={1.7} rx={1.5} ry={1} fill="#27272a" stroke="#18181b" strokeWidth={0.6} />
      <circle cx={-11.8} cy={0.15} r={0.7} fill="#f8fafc" />
      <circle cx={-11.65} cy={0.1} r={0.35} fill="#18181b" />
    </g>
  );
}

function TerrainArtImpl({ resource }: { resource: string | null }) {
  switch (resource) {
    case 'wood':
      return (
        <g fill="#2f6b2f" stroke="#143a14" strokeWidth={1.3} strokeLinejoin="round" opacity={0.92}>
          <Tree x={-16} y={-2} scale={0.7} />
          <Tree x={12} y={6} scale={0.6} />
          <Tree x={2} y={16} scale={0.5} />
        </g>
      );
    case 'brick':
      return (
        <g fill="#9a3a24" stroke="#5a1d10" strokeWidth={1} opacity={0.9}>
          {[-16, -8, 0, 8].flatMap((y) =>
            [-16, -2, 12].map((x) => <rect key={`${x},${y}`} x={x} y={y} width={11} height={6.5} rx={1} />),
          )}
        </g>
      );
    case 'sheep':
      return (
        <g opacity={0.98}>
          <g transform="translate(-7 5) scale(0.95)">
            <SheepArt />
          </g>
          <g transform="translate(10 -3) scale(0.72)">
            <SheepArt flip={-1} />
          </g>
        </g>
      );
    case 'grain':
      return (
        <g fill="#e6c24a" stroke="#7a5a14" strokeWidth={1.2} opacity={0.95}>
          <Stalk x={-13} y={0} tilt={-14} />
          <Stalk x={0} y={-2} tilt={0} />
          <Stalk x={13} y={0} tilt={14} />
        </g>
      );
    case 'ore':
      return (
        <g opacity={0.95}>
          <g fill="#6b6e75" stroke="#2d2f33" strokeWidth={1.3}>
            <polygon points="-15,9 -7,-7 1,9 -7,17" />
            <polygon points="3,5 11,-11 17,3 11,13" />
            <polygon points="-3,-3 6,-15 13,-5 4,7" />
          </g>
          <polygon points="-15,9 -7,-7 -3,-3 -7,17" fill="#4a4d54" stroke="none" />
        </g>
      );
    case 'desert':
      return (
        <g opacity={0.85}>
          <path d="M -20 16 Q -10 8 0 16 T 20 16" fill="none" stroke="#a98c5e" strokeWidth={1.8} />
          <path d="M -20 6 Q -8 -2 4 6 T 20 6" fill="none" stroke="#a98c5e" strokeWidth={1.8} />
          <g fill="#7a8a3a" stroke="#56621a">
            <rect x={-1.2} y={-15} width={2.4} height={11} />
            <path d="M -1.2 -15 q -5 -3 -6 1 M 1.2 -15 q 5 -3 6 1" fill="none" />
          </g>
        </g>
      );
    case 'sea':
      return (
        <g fill="none" stroke="#7dd3fc" strokeWidth={1.5} opacity={0.6}>
          {WAVES.map((d) => (
            <path key={d} d={d} />
          ))}
        </g>
      );
    case 'gold':
      return (
        <g>
          <g fill="#fbbf24" stroke="#92400e" strokeWidth={1} opacity={0.9}>
            <circle cx={-7} cy={-3} r={6} />
            <circle cx={7} cy={3} r={6} />
            <circle cx={0} cy={11} r={4} />
          </g>
          <g fill="#92400e" fontSize={7} fontWeight="bold" textAnchor="middle">
            <text x={-7} y={0}>$</text>
            <text x={7} y={6}>$</text>
          </g>
        </g>
      );
    case 'fish':
      return (
        <g>
          <g fill="none" stroke="#0c4a6e" strokeWidth={1.5} opacity={0.6}>
            {WAVES.map((d) => (
              <path key={d} d={d} />
            ))}
          </g>
          <g fill="#0369a1" opacity={0.85}>
            <ellipse cx={-7} cy={2} rx={5} ry={2.5} />
            <path d="M -2 2 L 5 -1 L 5 5 Z" />
            <circle cx={-9} cy={1.5} r={0.8} fill="#fff" />
            <ellipse cx={8} cy={11} rx={4} ry={2} />
            <path d="M 12 11 L 16 9 L 16 13 Z" />
          </g>
        </g>
      );
    case 'oil':
      return (
        <g opacity={0.92}>
          <ellipse cx={0} cy={10} rx={14} ry={5} fill="#27272a" stroke="#18181b" strokeWidth={1} />
          <rect x={-3} y={-14} width={6} height={22} rx={1} fill="#52525b" stroke="#18181b" strokeWidth={1} />
          <path d="M -2 -14 Q 0 -22 2 -14" fill="none" stroke="#a1a1aa" strokeWidth={1.5} />
          <circle cx={0} cy={-16} r={2.2} fill="#71717a" stroke="#18181b" strokeWidth={0.8} />
        </g>
      );
    default:
      return null;
  }
}

// The drawing depends on the terrain alone; every new game state would
// otherwise redraw the art of every tile.
export const TerrainArt = memo(TerrainArtImpl);
