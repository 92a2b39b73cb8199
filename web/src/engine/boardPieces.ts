import { engine, engineJson } from './engine';
import type { BoardBounds, Hex, Vertex, VertexId } from './gameState';

// The board generator's pieces, one by one, for the board editor. Each
// takes and gives whole tile lists; the engine draws every random choice.

export interface BoardTemplate {
  hexes: Hex[];
  vertices: Vertex[];
  outer: VertexId[];
  boardBounds: BoardBounds;
}

const tiles = (text: string) => engineJson<Hex[]>(text);
const text = (hexes: Hex[]) => JSON.stringify(hexes);

export const emptyBoardTemplate = (radius: number) => engineJson<BoardTemplate>(engine().emptyBoardTemplate(radius));
export const generateHexBoard = (radius: number) => tiles(engine().generateHexBoard(radius));
export const generateClassicBoard = (radius: number) => tiles(engine().generateClassicBoard(radius));
// The radius + 1 area: islands of land in sea.
export const generateIslandBoard = (radius: number, goldCount: number) => tiles(engine().generateIslandBoard(radius, goldCount));
export const addLakes = (hexes: Hex[], count: number, force: boolean) => tiles(engine().addLakes(text(hexes), count, force));
export const addSeaRing = (hexes: Hex[], radius: number, goldCount: number, addSea: boolean) =>
  tiles(engine().addSeaRing(text(hexes), radius, goldCount, addSea));
export const addOilToDeserts = (hexes: Hex[], force: boolean) => tiles(engine().addOilToDeserts(text(hexes), force));
export const addSeaOil = (hexes: Hex[], count: number) => tiles(engine().addSeaOil(text(hexes), count));
export const addSeaFish = (hexes: Hex[], most: number) => tiles(engine().addSeaFish(text(hexes), most));
export const randomNumberToken = () => engine().randomNumberToken();

// The corners where a harbour may stand against these tiles.
export function coastalVertexIds(vertices: Vertex[], hexes: Hex[], hasSea: boolean): Set<VertexId> {
  return new Set(engineJson<VertexId[]>(engine().coastalVertexIds(JSON.stringify(vertices), text(hexes), hasSea)));
}

// A uniform shuffle of any list.
export const shuffled = <T>(list: T[]): T[] => engineJson<T[]>(engine().shuffle(JSON.stringify(list)));

export interface GeneratedBoard {
  hexes: Hex[];
  vertices: Vertex[];
}

// The board a game created with these options starts on.
export function generateBoard(options: object): GeneratedBoard {
  return engineJson<GeneratedBoard>(engine().generateBoard(JSON.stringify(options)));
}

// How many set-up towns the board these options make is sure to hold; null
// where that cannot be known (a custom board not drawn yet, a board the
// engine cannot generate).
export function sureTownSpots(options: object): number | null {
  const spots = engine().sureTownSpots(JSON.stringify(options));
  return spots < 0 ? null : spots;
}
