import type { Hex } from '../engine/gameState';
import { isRedNumber, pipSpots, showsNumberToken, tileCentre, type Point } from './drawingRules';
import { TerrainArt } from './TerrainArt';

const OVERLAY_EMOJI: Record<string, string> = { fish: '🐟', oil: '🛢️' };

export interface HexTileProps {
  hex: Hex;
  corners: Point[];
  isBandit: boolean;
  // Given only while tiles take clicks (placing the bandit or the pirate).
  onClick?: (hexId: string) => void;
  wireframe?: boolean;
}

// One tile: terrain polygon, picture, overlay badge, number token, bandit.
export function HexTile({ hex, corners, isBandit, onClick, wireframe = false }: HexTileProps) {
  const centre = tileCentre(corners, hex);
  const terrain = hex.resource ?? 'desert';
  const overlay = hex.overlay ? OVERLAY_EMOJI[hex.overlay] : undefined;
  const number = hex.number;
  const red = number !== null && isRedNumber(number);
  return (
    <g data-hex={hex.id}>
      <polygon
        className={onClick ? 'brennix-hex-click' : undefined}
        points={corners.map((c) => `${c.x},${c.y}`).join(' ')}
        fill={wireframe ? '#0f172a' : `url(#grad-${terrain})`}
        stroke={wireframe ? '#64748b' : 'rgba(0,0,0,0.4)'}
        strokeWidth={wireframe ? 1.4 : 2}
        style={onClick ? { cursor: 'pointer', pointerEvents: 'auto' } : { pointerEvents: 'none' }}
        onPointerUp={
          onClick &&
          ((event) => {
            event.stopPropagation();
            onClick(hex.id);
          })
        }
      />
      <g clipPath={`url(#clip-${hex.id})`} style={{ pointerEvents: 'none' }}>
        <g
          transform={`translate(${centre.x} ${centre.y}) scale(1.5)`}
          className={wireframe ? 'brennix-wire-art' : undefined}
        >
          <TerrainArt resource={hex.resource} />
        </g>
      </g>
      {overlay && (
        <g style={{ pointerEvents: 'none' }}>
          <circle
            cx={centre.x + 14}
            cy={centre.y - 16}
            r={9}
            fill={wireframe ? 'none' : 'rgba(15,23,42,0.85)'}
            stroke={wireframe ? '#94a3b8' : '#e2e8f0'}
            strokeWidth={1.2}
          />
          <text x={centre.x + 14} y={centre.y - 16 + 3.5} fontSize={10} textAnchor="middle">
            {overlay}
          </text>
        </g>
      )}
      {number !== null && showsNumberToken(hex) && (
        <g data-token={number} style={{ pointerEvents: 'none' }}>
          <circle
            cx={centre.x}
            cy={centre.y}
            r={11}
            fill={wireframe ? 'none' : 'rgba(255,255,255,0.92)'}
            stroke={wireframe ? '#94a3b8' : 'rgba(0,0,0,0.25)'}
            strokeWidth={wireframe ? 1.4 : 1}
          />
          <text
            x={centre.x}
            y={centre.y + 4}
            fontSize={number >= 10 ? 13 : 15}
            fontWeight="bold"
            textAnchor="middle"
            fill={wireframe ? (red ? '#fecaca' : '#e2e8f0') : red ? '#b91c1c' : '#1f2937'}
          >
            {number}
          </text>
          <g transform={`translate(${centre.x} ${centre.y + 11})`} fill={wireframe ? (red ? '#fda4af' : '#bfdbfe') : red ? '#b91c1c' : '#1f2937'}>
            {pipSpots(number).map((p) => (
              <circle key={`${p.x},${p.y}`} data-pip="" cx={p.x} cy={p.y} r={1.4} />
            ))}
          </g>
        </g>
      )}
      {isBandit && (
        <g data-bandit="" style={{ pointerEvents: 'none' }}>
          <circle cx={centre.x} cy={centre.y - (terrain === 'desert' ? 4 : 6)} r={11} fill="#111827" stroke="#fff" strokeWidth={2} />
          <text x={centre.x} y={centre.y - (terrain === 'desert' ? 4 : 6) + 4} fontSize={13} textAnchor="middle" fill="#fff">
            B
          </text>
        </g>
      )}
    </g>
  );
}
