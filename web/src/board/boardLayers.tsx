import { memo } from 'react';
import type { Edge, Hex, PlayerId, Vertex } from '../engine/gameState';
import { CornerCell, HarborCell, SideCell, TileCell, TileClip } from './boardCells';
import { shadeColor, type Point } from './drawingRules';
import type { FogView } from './fog';
import type { TargetSets } from './targets';

// The board's big layers, each memoised as a whole: a new state that leaves
// a layer's records, highlights and colours alone skips the layer without
// visiting its hundreds of cells. The board hands in sets and colour lists
// that keep their identity while their content is equal (`useSameIfEqual`).

export type PlayerColors = readonly string[];

const colorIn = (colors: PlayerColors, owner: PlayerId | null | undefined) =>
  owner === null || owner === undefined ? '#fff' : colors[owner] ?? '#fff';

// The fill of each terrain, a soft top-to-bottom shade of its colour.
export const TerrainGradients = memo(function TerrainGradients({ colors }: { colors: Record<string, string> }) {
  return Object.entries(colors).map(([terrain, color]) => (
    <linearGradient key={terrain} id={`grad-${terrain}`} x1="0" y1="0" x2="0" y2="1">
      <stop offset="0%" stopColor={shadeColor(color, 0.1)} />
      <stop offset="100%" stopColor={shadeColor(color, -0.12)} />
    </linearGradient>
  ));
});

export const TileClips = memo(function TileClips({ hexes, corners }: { hexes: Hex[]; corners: Map<string, Point[]> }) {
  return hexes.map((hex) => <TileClip key={hex.id} hexId={hex.id} corners={corners.get(hex.id) ?? []} />);
});

interface TilesLayerProps {
  hexes: Hex[];
  corners: Map<string, Point[]>;
  fog: FogView;
  banditHex: string | null;
  coveredHexes: Set<string>;
  // The covered tiles' colour; null while none is covered.
  coverColor: string | null;
  wireframe: boolean;
  onHexClick?: (hexId: string) => void;
}

export const TilesLayer = memo(function TilesLayer({ hexes, corners, fog, banditHex, coveredHexes, coverColor, wireframe, onHexClick }: TilesLayerProps) {
  return (
    <g data-layer="tiles">
      {hexes.map((hex) => (
        <TileCell
          key={hex.id}
          hex={hex}
          corners={corners.get(hex.id) ?? []}
          fogged={fog.fogTiles && fog.hiddenHexes.has(hex.id)}
          isBandit={banditHex === hex.id}
          cover={coveredHexes.has(hex.id) ? coverColor : null}
          wireframe={wireframe}
          onHexClick={onHexClick}
        />
      ))}
    </g>
  );
});

interface HarborsLayerProps {
  vertices: Vertex[];
  hexes: Map<string, Hex>;
  fog: FogView;
  terrainColors: Record<string, string>;
  wireframe: boolean;
}

export const HarborsLayer = memo(function HarborsLayer({ vertices, hexes, fog, terrainColors, wireframe }: HarborsLayerProps) {
  return (
    <g data-layer="harbors">
      {vertices.map((vertex) => {
        if (!vertex.port || (fog.fogPorts && fog.hiddenVertices.has(vertex.id))) return null;
        const fill = vertex.port.resource ? terrainColors[vertex.port.resource] ?? '#475569' : '#475569';
        return <HarborCell key={vertex.id} vertex={vertex} hexes={hexes} fill={fill} wireframe={wireframe} />;
      })}
    </g>
  );
});

interface SidesLayerProps {
  edges: Edge[];
  vertices: Map<string, Vertex>;
  fog: FogView;
  targets: TargetSets;
  pickedEdge: string | null;
  colors: PlayerColors;
  wideHits: boolean;
  onEdgeClick: (edgeId: string) => void;
}

export const SidesLayer = memo(function SidesLayer({ edges, vertices, fog, targets, pickedEdge, colors, wideHits, onEdgeClick }: SidesLayerProps) {
  return (
    <g data-layer="sides">
      {edges.map((edge) => {
        const a = vertices.get(edge.v1);
        const b = vertices.get(edge.v2);
        if (!a || !b) return null;
        const amber = targets.amberEdges.has(edge.id);
        const picked = pickedEdge === edge.id;
        if (edge.owner === null && !amber && !picked) return null;
        const hiddenRoute = fog.hidesEnemyPieces && edge.owner !== null && edge.owner !== fog.viewer && fog.hiddenEdges.has(edge.id);
        return (
          <SideCell
            key={edge.id}
            edge={edge}
            a={a}
            b={b}
            routeColor={edge.owner !== null && !hiddenRoute ? colorIn(colors, edge.owner) : null}
            amber={amber}
            picked={picked}
            wideHit={wideHits}
            onEdgeClick={onEdgeClick}
          />
        );
      })}
    </g>
  );
});

interface CornersLayerProps {
  vertices: Vertex[];
  fog: FogView;
  targets: TargetSets;
  pickedVertex: string | null;
  colors: PlayerColors;
  onVertexClick: (vertexId: string) => void;
}

export const CornersLayer = memo(function CornersLayer({ vertices, fog, targets, pickedVertex, colors, onVertexClick }: CornersLayerProps) {
  return (
    <g data-layer="corners">
      {vertices.map((vertex) => {
        if (fog.hidesEnemyPieces && vertex.owner !== null && vertex.owner !== fog.viewer && fog.hiddenVertices.has(vertex.id)) return null;
        const amber = targets.amberVertices.has(vertex.id);
        const picked = pickedVertex === vertex.id;
        const building = vertex.type === 'rubble' || (vertex.owner !== null && (vertex.type === 'town' || vertex.type === 'city'));
        if (!building && !amber && !picked && !vertex.guard) return null;
        return (
          <CornerCell
            key={vertex.id}
            vertex={vertex}
            buildingColor={building ? colorIn(colors, vertex.owner) : null}
            guardColor={vertex.guard ? colorIn(colors, vertex.guard.owner) : null}
            amber={amber}
            picked={picked}
            onVertexClick={onVertexClick}
          />
        );
      })}
    </g>
  );
});
