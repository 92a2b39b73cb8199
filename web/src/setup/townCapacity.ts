import { engine } from '../engine/engine';
import type { Hex, Vertex } from '../engine/gameState';
import type { SetupGameOptions } from './buildGameOptions';

// How many set-up towns a board of the chosen size, style and modules is
// sure to hold, so that the screen never starts a set-up that cannot end.
//
// Towns stand on tile corners that touch land (any corner with Water &
// Steam), and no two on neighbouring corners. The corners split into two
// classes in which no two are neighbours, so at least half of them can
// hold a town at once; on a whole hexagonal board that half is also the
// most (its corners pair off along sides). Island maps vary from game to
// game, but n land tiles have at least as many corners as n tiles packed
// into one compact patch.

type BoardChoices = Pick<SetupGameOptions, 'radius' | 'boardMode' | 'expansions' | 'mapGeography'>;

// The fewest corners that n tiles can have: one patch of the smallest
// perimeter, 2 ceil(sqrt(12n - 3)) sides.
export function fewestCorners(tiles: number): number {
  return 1 + 2 * tiles + Math.ceil(Math.sqrt(12 * tiles - 3));
}

// The tiles whose corners may hold towns. How many there are depends only
// on the choices (the generator fixes the land count of an island map), so
// one generated board tells it.
const tileCounts = new Map<string, number | null>();

function townTileCount(choices: BoardChoices): number | null {
  const request = JSON.stringify({
    radius: choices.radius,
    boardMode: choices.boardMode,
    expansions: choices.expansions,
    mapGeography: choices.mapGeography,
  });
  if (!tileCounts.has(request)) {
    const board = JSON.parse(engine().generateBoard(request)) as { hexes?: { resource: string | null }[] };
    const tiles = board.hexes?.filter((hex) => choices.expansions.waterSteam || hex.resource !== 'sea').length;
    tileCounts.set(request, tiles ?? null);
  }
  return tileCounts.get(request)!;
}

// Half of the corners that may hold a town can hold one at once.
const townsOnCorners = (corners: number) => Math.ceil(corners / 2);

// Null where the screen cannot know: a custom board is drawn in the editor
// afterwards, and a board the engine refuses to generate says nothing.
export function sureTownSpots(choices: BoardChoices): number | null {
  if (choices.boardMode === 'custom') return null;
  const tiles = townTileCount(choices);
  return tiles ? townsOnCorners(fewestCorners(tiles)) : null;
}

// The same count on a board whose tiles are known: its corners that touch
// land (with Water & Steam, every corner).
export function sureTownSpotsOn(board: { hexes: Pick<Hex, 'id' | 'resource'>[]; vertices: Pick<Vertex, 'hexes'>[] }, waterSteam: boolean): number {
  const land = new Set(board.hexes.filter((hex) => waterSteam || (hex.resource !== null && hex.resource !== 'sea')).map((hex) => hex.id));
  return townsOnCorners(board.vertices.filter((vertex) => vertex.hexes.some((id) => land.has(id))).length);
}
