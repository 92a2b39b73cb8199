import { sureTownSpots } from '../engine/boardPieces';
import { hasSeaModule } from '../engine/catalogue';
import type { SetupGameOptions } from './buildGameOptions';
import { MAX_PLAYERS, MIN_PLAYERS } from './setupTables';

// Why a game with these options and this many players cannot start, or
// null when it can. Set-up gives every player one town and one route per
// starting town, so the pieces and the board must allow all of them.
export function startBlocker(options: SetupGameOptions, playerCount: number): string | null {
  if (playerCount < MIN_PLAYERS || playerCount > MAX_PLAYERS) {
    return `Seat ${MIN_PLAYERS} to ${MAX_PLAYERS} players to start.`;
  }
  const towns = options.startingTowns;
  const limits = options.pieceLimits;
  if (limits.towns < towns) {
    return `Each player places ${towns} starting towns, but the town limit is ${limits.towns}.`;
  }
  if (hasSeaModule(options.expansions)) {
    const routes = limits.roads + limits.maritime;
    if (routes < towns) {
      return `Each player places ${towns} starting routes, but roads and maritime routes allow only ${routes}.`;
    }
  } else if (limits.roads < towns) {
    return `Each player places ${towns} starting roads, but the road limit is ${limits.roads}.`;
  }
  const spots = sureTownSpotsFor(options);
  return spots === null ? null : townSpotBlocker(playerCount, towns, spots, 'Choose a larger board or fewer starting towns.');
}

// Why set-up cannot end on a board sure to hold only `spots` towns, or null
// when it can; `remedy` tells the player what to change.
export function townSpotBlocker(playerCount: number, towns: number, spots: number, remedy: string): string | null {
  const needed = playerCount * towns;
  if (needed <= spots) return null;
  return `${playerCount} players with ${towns} starting towns need ${needed} town spots, but this board is sure to hold only ${spots}. ${remedy}`;
}

// The count depends only on the board choices (the generator fixes the land
// count of an island map), so the engine generates one board per choice.
const spotsByChoices = new Map<string, number | null>();

function sureTownSpotsFor({ radius, boardMode, expansions, mapGeography }: SetupGameOptions): number | null {
  const choices = { radius, boardMode, expansions, mapGeography };
  const request = JSON.stringify(choices);
  if (!spotsByChoices.has(request)) spotsByChoices.set(request, sureTownSpots(choices));
  return spotsByChoices.get(request)!;
}
