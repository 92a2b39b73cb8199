import { callEngine } from './engine';
import type { BoardBounds, Hex, Vertex, VertexId } from './gameState';

// The board generator's pieces, one by one, for the board editor. Each
// takes and gives whole tile lists; the engine draws every random choice.

export interface BoardTemplate {
  hexes: Hex[];
  vertices: Vertex[];
  outer: VertexId[];
  boardBounds: BoardBounds;
}

function answer<T>(text: string): T {
  const value = JSON.parse(text) as T | { error: string };
  if (value && typeof value === 'object' && !Array.isArray(value) && 'error' in value) throw new Error(value.error);
  return value as T;
}

const tiles = (name: string, ...args: unknown[]) => answer<Hex[]>(callEngine<string>(name, ...args));
const text = (hexes: Hex[]) => JSON.stringify(hexes);

export const emptyBoardTemplate = (radius: number) => answer<BoardTemplate>(callEngine<string>('emptyBoardTemplate', radius));
export const generateHexBoard = (radius: number) => tiles('generateHexBoard', radius);
export const generateClassicBoard = (radius: number) => tiles('generateClassicBoard', radius);
// The radius + 1 area: islands of land in sea.
export const generateIslandBoard = (radius: number, goldCount: number) => tiles('generateIslandBoard', radius, goldCount);
export const addLakes = (hexes: Hex[], count: number, force: boolean) => tiles('addLakes', text(hexes), count, force);
export const addSeaRing = (hexes: Hex[], radius: number, goldCount: number, addSea: boolean) =>
  tiles('addSeaRing', text(hexes), radius, goldCount, addSea);
export const addOilToDeserts = (hexes: Hex[], force: boolean) => tiles('addOilToDeserts', text(hexes), force);
export const addSeaOil = (hexes: Hex[], count: number) => tiles('addSeaOil', text(hexes), count);
export const addSeaFish = (hexes: Hex[], most: number) => tiles('addSeaFish', text(hexes), most);
export const randomNumberToken = () => callEngine<number>('randomNumberToken');

// The corners where a harbour may stand against these tiles.
export function coastalVertexIds(vertices: Vertex[], hexes: Hex[], hasSea: boolean): Set<VertexId> {
  return new Set(answer<VertexId[]>(callEngine<string>('coastalVertexIds', JSON.stringify(vertices), text(hexes), hasSea)));
}

// A uniform shuffle of any list.
export const shuffled = <T>(list: T[]): T[] => answer<T[]>(callEngine<string>('shuffle', JSON.stringify(list)));

export interface GeneratedBoard {
  hexes: Hex[];
  vertices: Vertex[];
}

// The board a game created with these options starts on.
export function generateBoard(options: object): GeneratedBoard {
  return answer<GeneratedBoard>(callEngine<string>('generateBoard', JSON.stringify(options)));
}
