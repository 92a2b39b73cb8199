import { hasSeaModule } from '../engine/catalogue';
import type { BoardMode, GameOptions, MapGeography, PieceLimits, SevenMode } from '../engine/gameOptions';
import type { ExpansionFlags, FogOptions } from '../engine/gameState';
import { DEFAULT_PIECE_LIMITS, unlimitedPieceLimits } from './pieceLimits';
import { deathmatchInPlay, type SetupChoices } from './setupChoices';

// The options the set-up screen hands to game creation: every member set.
export interface SetupGameOptions extends GameOptions {
  radius: number;
  boardMode: BoardMode;
  seat: number | null;
  vpTarget: number;
  sevenMode: SevenMode;
  startingTowns: number;
  expansions: ExpansionFlags;
  mapGeography: MapGeography;
  pieceLimits: PieceLimits;
  botArmyAggression: number;
  botDifficulty: number;
  deathmatch: boolean;
  unlimitedBank: boolean;
  fogOfWar: FogOptions;
}

function pieceLimitsOf(choices: SetupChoices): PieceLimits {
  switch (choices.pieceMode) {
    case 'unlimited':
      return unlimitedPieceLimits(choices.deathmatch);
    case 'custom':
      return { ...choices.customLimits };
    default:
      return { ...DEFAULT_PIECE_LIMITS };
  }
}

// On LAN the turn order is always random: the seat choice is not offered.
// The keys keep this order, as the room shows them to its guests.
export function buildGameOptions(choices: SetupChoices, where: { lan?: boolean } = {}): SetupGameOptions {
  return {
    radius: choices.radius,
    boardMode: choices.boardMode,
    seat: where.lan || choices.seatChoice === 'random' ? null : choices.seatChoice,
    vpTarget: choices.vpTarget,
    sevenMode: choices.sevenMode,
    startingTowns: choices.startingTowns,
    expansions: { ...choices.expansions },
    mapGeography: hasSeaModule(choices.expansions) ? choices.mapGeography : 'ring',
    pieceLimits: pieceLimitsOf(choices),
    botArmyAggression: choices.botArmyAggression,
    botDifficulty: choices.botDifficulty,
    deathmatch: deathmatchInPlay(choices),
    unlimitedBank: choices.pieceMode === 'unlimited',
    fogOfWar: { ...choices.fogOfWar },
  };
}
