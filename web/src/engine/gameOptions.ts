import type { ExpansionFlags, FogOptions, Harbor, Hex, VertexId } from './gameState';

// What game creation takes, exactly as the engine reads it from JSON: the
// seated players and the chosen options. Every option is optional; an
// absent or null member takes the engine's default.

export type BoardMode = 'random' | 'classic' | 'custom';
export type MapGeography = 'islands' | 'ring';
export type SevenMode = 'normal' | 'tax_only' | 'off';

// Piece stocks and hand limits. A card limit of 0, or of 999 or more, means
// no limit; the engine holds every limit at 999.
export interface PieceLimits {
  roads: number;
  towns: number;
  cities: number;
  maritime: number;
  guards: number;
  forces: number;
  resourceCards: number;
  devCards: number;
}

export interface GameOptions {
  radius?: number | null;
  boardMode?: BoardMode | null;
  customHexes?: Hex[] | null;
  customPorts?: Record<VertexId, Harbor> | null;
  // Without it: "islands" with a sea module, else "ring".
  mapGeography?: MapGeography | null;
  // Given keys replace the defaults one by one.
  pieceLimits?: Partial<PieceLimits> | null;
  // The first listed player's turn position 1..players; null (or out of
  // range) gives a random turn order.
  seat?: number | null;
  startingTowns?: number | null;
  vpTarget?: number | null;
  sevenMode?: SevenMode | null;
  autoDeclineTrades?: boolean | null;
  unlimitedBank?: boolean | null;
  // Honoured only with Empires on.
  deathmatch?: boolean | null;
  fogOfWar?: Partial<FogOptions> | null;
  botArmyAggression?: number | null;
  botDifficulty?: number | null;
  expansions?: Partial<ExpansionFlags> | null;
  // The older single-expansion form, read only when `expansions` is absent.
  expansion?: keyof ExpansionFlags | 'base' | null;
}

// One player; the list's order is the seat order of the set-up screen.
export interface PlayerEntry {
  name: string;
  color?: string;
  isBot: boolean;
  // Bots only: an army doctrine 0..4, or null to follow the table's.
  botAggression?: number | null;
  brennixUserId?: number | null;
  lanSeatId?: string | null;
}
