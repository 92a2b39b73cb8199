import { generateBoard, sureTownSpots } from '../engine/boardPieces';
import type { ExpansionFlags, Hex, VertexId } from '../engine/gameState';
import { townSpotBlocker } from '../setup/startBlocker';
import type { HarborMap } from './harbors';

// The painted board as the game will have it. Game creation completes the
// painted tiles (a sea ring, lakes, oil) and keeps only the harbours that
// stand on its coast, so the editor asks the same generator beforehand:
// a harbour the game would drop is shown as such and not handed on.

export interface GameBoardCheck {
  standing: ReadonlySet<VertexId>;
  townSpots: number;
}

export interface SeatedTowns {
  playerCount: number;
  startingTowns: number;
}

const NOTHING: GameBoardCheck = { standing: new Set(), townSpots: 0 };

export function checkGameBoard(tiles: Hex[], harbors: HarborMap, radius: number, expansions: ExpansionFlags | null): GameBoardCheck {
  if (tiles.length === 0) return NOTHING;
  const request = { radius, boardMode: 'custom', customHexes: tiles, customPorts: harbors, expansions };
  const board = generateBoard(request);
  return {
    standing: new Set(board.vertices.filter((vertex) => vertex.port).map((vertex) => vertex.id)),
    townSpots: sureTownSpots(request) ?? 0,
  };
}

export const standingHarbors = (harbors: HarborMap, check: GameBoardCheck): HarborMap =>
  Object.fromEntries(Object.entries(harbors).filter(([id]) => check.standing.has(id)));

export const fallenHarborCount = (harbors: HarborMap, check: GameBoardCheck) =>
  Object.keys(harbors).length - Object.keys(standingHarbors(harbors, check)).length;

// Set-up gives every player its starting towns; a board without room for
// them all could never leave set-up.
export const townRoomBlocker = (check: GameBoardCheck, seated: SeatedTowns) =>
  townSpotBlocker(seated.playerCount, seated.startingTowns, check.townSpots, 'Paint more land, or go back and choose fewer starting towns.');
