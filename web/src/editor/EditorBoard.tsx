import { memo } from 'react';
import { TerrainGradients, TileClips } from '../board/boardLayers';
import type { Point } from '../board/drawingRules';
import { HexTile } from '../board/HexTile';
import type { BoardTemplate } from '../engine/boardPieces';
import type { BoardBounds, Harbor, Hex, HexId, Vertex, VertexId } from '../engine/gameState';
import type { EditorTab } from './editorState';
import { rimPoint } from './geometry';
import type { HarborMap } from './harbors';

// The editor's board: every template hex (painted tiles drawn as the play
// screen draws them), and the corners that hold or may take a harbour.

export interface EditorBoardProps {
  template: BoardTemplate;
  corners: Map<HexId, Point[]>;
  viewBox: BoardBounds;
  tiles: Map<HexId, Hex>;
  active: ReadonlySet<HexId>;
  harbors: HarborMap;
  // The harbours that the game will keep; the others are marked.
  standing: ReadonlySet<VertexId>;
  tab: EditorTab;
  selectedHex: HexId | null;
  selectedVertex: VertexId | null;
  terrainColors: Record<string, string>;
  onHexClick: (hexId: HexId) => void;
  onVertexClick: (vertex: Vertex) => void;
}

const points = (corners: Point[]) => corners.map((c) => `${c.x},${c.y}`).join(' ');

interface EditorHexProps {
  hexId: HexId;
  tile: Hex | undefined;
  corners: Point[];
  active: boolean;
  selected: boolean;
  onClick: (hexId: HexId) => void;
}

const EditorHex = memo(function EditorHex({ hexId, tile, corners, active, selected, onClick }: EditorHexProps) {
  const painted = active && tile && tile.resource !== null;
  return (
    <g data-editor-hex={hexId} data-active={active}>
      {painted ? (
        <HexTile hex={tile} corners={corners} isBandit={false} onClick={onClick} />
      ) : (
        <polygon
          data-hex={hexId}
          points={points(corners)}
          fill={active ? '#3b3f4a' : '#1e2330'}
          stroke="rgba(0,0,0,0.45)"
          strokeWidth={2}
          strokeDasharray={active ? undefined : '4 3'}
          style={{ cursor: 'pointer', pointerEvents: 'auto' }}
          onPointerUp={(event) => {
            event.stopPropagation();
            onClick(hexId);
          }}
        />
      )}
      {selected && <polygon points={points(corners)} fill="none" stroke="#fff" strokeWidth={3} style={{ pointerEvents: 'none' }} />}
    </g>
  );
});

interface HarborSpotProps {
  vertex: Vertex;
  harbor: Harbor | undefined;
  onRim: boolean;
  selected: boolean;
  stands: boolean;
  fill: string;
  onClick: (vertex: Vertex) => void;
}

const HarborSpot = memo(function HarborSpot({ vertex, harbor, onRim, selected, stands, fill, onClick }: HarborSpotProps) {
  const at = onRim ? rimPoint(vertex) : vertex;
  const fallen = harbor && !stands;
  const stroke = selected ? '#fff' : fallen ? '#f43f5e' : harbor ? '#0f172a' : '#475569';
  return (
    <g
      data-editor-vertex={vertex.id}
      data-harbor={harbor ? `${harbor.ratio}:${harbor.resource ?? 'any'}` : undefined}
      data-fallen={fallen || undefined}
      style={{ cursor: 'pointer', pointerEvents: 'auto' }}
      onPointerUp={(event) => {
        event.stopPropagation();
        onClick(vertex);
      }}
    >
      {fallen && <title>This harbor is not on a coast of the game's board and will be left out.</title>}
      {onRim && <line x1={vertex.x} y1={vertex.y} x2={at.x} y2={at.y} stroke="#334155" strokeWidth={1.5} strokeDasharray="2 2" />}
      <circle
        cx={at.x}
        cy={at.y}
        r={onRim ? 11 : 8}
        fill={harbor ? fill : 'transparent'}
        opacity={fallen ? 0.55 : 1}
        stroke={stroke}
        strokeWidth={selected ? 2.5 : 1.5}
        strokeDasharray={selected ? undefined : fallen ? '3 2' : harbor ? undefined : '3 2'}
      />
      {harbor && (
        <text
          x={at.x}
          y={at.y + 3}
          fontSize={8}
          fontWeight="bold"
          textAnchor="middle"
          fill={harbor.resource === 'grain' ? '#1f2937' : '#fff'}
          style={{ pointerEvents: 'none' }}
        >
          {harbor.ratio}:1
        </text>
      )}
    </g>
  );
});

export function EditorBoard(props: EditorBoardProps) {
  const { template, corners, viewBox, tiles, active, harbors, standing, tab, selectedHex, selectedVertex, terrainColors } = props;
  const harborFill = (harbor: Harbor | undefined) => (harbor?.resource ? terrainColors[harbor.resource] ?? '#475569' : '#475569');
  return (
    <svg
      viewBox={`${viewBox.minX} ${viewBox.minY} ${viewBox.maxX - viewBox.minX} ${viewBox.maxY - viewBox.minY}`}
      preserveAspectRatio="xMidYMid meet"
      width="100%"
      height="100%"
      style={{ pointerEvents: 'none', userSelect: 'none' }}
      data-testid="editor-board"
    >
      <defs>
        <TerrainGradients colors={terrainColors} />
        <TileClips hexes={template.hexes} corners={corners} />
      </defs>
      <g data-layer="editor-hexes">
        {template.hexes.map((hex) => (
          <EditorHex
            key={hex.id}
            hexId={hex.id}
            tile={tiles.get(hex.id)}
            corners={corners.get(hex.id) ?? []}
            active={active.has(hex.id)}
            selected={tab === 'tiles' && selectedHex === hex.id}
            onClick={props.onHexClick}
          />
        ))}
      </g>
      <g data-layer="editor-harbors">
        {template.vertices.map((vertex) => {
          const around = vertex.hexes.filter((id) => active.has(id)).length;
          const harbor = harbors[vertex.id];
          if (around === 0 || (!harbor && tab !== 'harbors')) return null;
          return (
            <HarborSpot
              key={vertex.id}
              vertex={vertex}
              harbor={harbor}
              onRim={around < 3}
              selected={selectedVertex === vertex.id}
              stands={standing.has(vertex.id)}
              fill={harborFill(harbor)}
              onClick={props.onVertexClick}
            />
          );
        })}
      </g>
    </svg>
  );
}
