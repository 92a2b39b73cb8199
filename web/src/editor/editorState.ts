import type { Hex, HexId, Vertex, VertexId } from '../engine/gameState';
import { clickHarbor, randomHarbors, type HarborMap, type HarborType } from './harbors';
import { buildLayout, layoutKeepsHarbors, startLayout, type LayoutKind } from './layouts';
import type { EditorModules } from './modules';
import {
  clearTiles,
  numberHex,
  paintHex,
  randomNumbers,
  shuffleResources,
  type Draws,
  type NumberChoice,
  type PaintChoice,
} from './painting';

// The editor's whole state and every change the player can make to it.
// Each change is a pure step from one state to the next.

export type EditorTab = 'tiles' | 'shape' | 'harbors';

export interface EditorState {
  tiles: Hex[];
  active: ReadonlySet<HexId>;
  harbors: HarborMap;
  tab: EditorTab;
  selectedHex: HexId | null;
  selectedVertex: VertexId | null;
  harborType: HarborType;
}

const withTiles = (tiles: Hex[]): Pick<EditorState, 'tiles' | 'active'> => ({ tiles, active: new Set(tiles.map((hex) => hex.id)) });

export function openEditor(radius: number, modules: EditorModules): EditorState {
  return {
    ...withTiles(startLayout(radius, modules)),
    harbors: {},
    tab: 'tiles',
    selectedHex: null,
    selectedVertex: null,
    harborType: null,
  };
}

export const activeTiles = (state: Pick<EditorState, 'tiles' | 'active'>) => state.tiles.filter((hex) => state.active.has(hex.id));

export const selectedTile = (state: EditorState) => state.tiles.find((hex) => hex.id === state.selectedHex) ?? null;

// Start needs a board, every tile of it painted.
export const allPainted = (state: EditorState) => {
  const tiles = activeTiles(state);
  return tiles.length > 0 && tiles.every((hex) => hex.resource !== null);
};

function changeSelected(state: EditorState, change: (hex: Hex) => Hex): EditorState {
  if (state.selectedHex === null) return state;
  return { ...state, tiles: state.tiles.map((hex) => (hex.id === state.selectedHex ? change(hex) : hex)) };
}

export const paintSelected = (state: EditorState, choice: PaintChoice, draws: Draws) =>
  changeSelected(state, (hex) => paintHex(hex, choice, draws));

export const numberSelected = (state: EditorState, choice: NumberChoice, draws: Draws) =>
  changeSelected(state, (hex) => numberHex(hex, choice, draws));

export function applyLayout(state: EditorState, kind: LayoutKind, radius: number, modules: EditorModules): EditorState {
  return { ...state, ...withTiles(buildLayout(kind, radius, modules)), harbors: layoutKeepsHarbors(kind) ? state.harbors : {} };
}

export const shuffleActiveResources = (state: EditorState): EditorState => ({ ...state, tiles: shuffleResources(state.tiles, state.active) });
export const renumberActive = (state: EditorState, draws: Draws): EditorState => ({ ...state, tiles: randomNumbers(state.tiles, state.active, draws) });
export const clearAllTiles = (state: EditorState): EditorState => ({ ...state, tiles: clearTiles(state.tiles) });

// In the Shape tab a hex joins or leaves the board; elsewhere it is selected.
export function clickHex(state: EditorState, hexId: HexId): EditorState {
  if (state.tab !== 'shape') return { ...state, selectedHex: hexId, selectedVertex: null };
  const active = new Set(state.active);
  if (!active.delete(hexId)) active.add(hexId);
  return { ...state, active };
}

export function clickVertex(state: EditorState, vertex: Vertex): EditorState {
  const selected = { ...state, selectedVertex: vertex.id };
  if (state.tab !== 'harbors') return selected;
  return { ...selected, harbors: clickHarbor(state.harbors, vertex, state.harborType, state.tiles) };
}

export const setActive = (state: EditorState, ids: Iterable<HexId>): EditorState => ({ ...state, active: new Set(ids) });

export const randomiseHarbors = (state: EditorState, vertices: Vertex[]): EditorState => ({
  ...state,
  harbors: randomHarbors(vertices, state.tiles, state.active),
});
