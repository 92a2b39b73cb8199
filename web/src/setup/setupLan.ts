import { clampAggression, clampDifficulty } from '../engine/catalogue';
import type { GameOptions } from '../engine/gameOptions';
import type { Seat } from './seats';
import type { SetupChoices } from './setupChoices';

// The LAN side of the set-up screen: the room it shows and, for a host, the
// reports through which the room's lobby follows the screen.
export interface SetupLanProps {
  role: 'host' | 'guest';
  code: string;
  roomName: string;
  addresses: string[];
  port?: number;
  seats: Seat[];
  forcedOptions: GameOptions | Record<string, unknown> | null;
  onSeatsChange?: (seats: Seat[]) => void;
  onSync?: (lobby: { options: Record<string, unknown>; seats: Seat[] }) => void;
}

// A guest's screen takes the host's options as they arrive.
export function mirrorHostOptions(choices: SetupChoices, forced: Partial<GameOptions>): SetupChoices {
  const next: SetupChoices = { ...choices };
  if (forced.radius != null) next.radius = forced.radius;
  if (forced.boardMode) next.boardMode = forced.boardMode;
  if (forced.sevenMode) next.sevenMode = forced.sevenMode;
  if (forced.mapGeography) next.mapGeography = forced.mapGeography;
  if (forced.startingTowns != null) next.startingTowns = forced.startingTowns;
  next.seatChoice = forced.seat == null ? 'random' : forced.seat;
  if (forced.vpTarget != null) {
    next.vpTarget = forced.vpTarget;
    next.vpTargetEdited = true;
  }
  if (forced.expansions) next.expansions = { ...next.expansions, ...forced.expansions };
  if (forced.unlimitedBank === true) next.pieceMode = 'unlimited';
  else if (forced.pieceLimits) next.pieceMode = 'custom';
  if (forced.pieceLimits) next.customLimits = { ...next.customLimits, ...forced.pieceLimits };
  if (forced.botArmyAggression != null) next.botArmyAggression = clampAggression(forced.botArmyAggression);
  if (forced.botDifficulty != null) next.botDifficulty = clampDifficulty(forced.botDifficulty);
  if (forced.deathmatch != null) next.deathmatch = Boolean(forced.deathmatch);
  if (forced.fogOfWar) next.fogOfWar = { ...next.fogOfWar, ...forced.fogOfWar };
  return next;
}
