import type { PieceLimits } from '../engine/gameOptions';
import { readWholeNumber } from './wholeNumber';

// The three piece-limit choices of the set-up screen.

export type PieceMode = 'default' | 'unlimited' | 'custom';

// The engine's stock when a game names no limits.
export const DEFAULT_PIECE_LIMITS: PieceLimits = {
  roads: 15,
  towns: 5,
  cities: 4,
  maritime: 15,
  guards: 6,
  forces: 5,
  resourceCards: 999,
  devCards: 999,
};

export const PIECE_LIMIT_FIELDS: readonly { key: keyof PieceLimits; label: string }[] = [
  { key: 'roads', label: '🛣️ Roads' },
  { key: 'towns', label: '🛖 Towns' },
  { key: 'cities', label: '🏙️ Cities' },
  { key: 'maritime', label: '🚢 Maritime' },
  { key: 'guards', label: '⚔️ Guards' },
  { key: 'forces', label: '🪖 Forces' },
  { key: 'resourceCards', label: '🃏 Res. Cards' },
  { key: 'devCards', label: '🎴 Action Cards' },
];

export const LIMIT_MIN = 1;
export const LIMIT_MAX = 999;
export const DEATHMATCH_FORCES = 20;

// 999 of everything; forces are capped apart, higher for a Deathmatch.
export function unlimitedPieceLimits(deathmatchSwitch: boolean): PieceLimits {
  return {
    roads: 999,
    towns: 999,
    cities: 999,
    maritime: 999,
    guards: 999,
    forces: deathmatchSwitch ? DEATHMATCH_FORCES : 10,
    resourceCards: 999,
    devCards: 999,
  };
}

// A typed limit: empty, zero or unreadable counts as 1.
export function readLimit(text: string): number {
  return readWholeNumber(text, { min: LIMIT_MIN, max: LIMIT_MAX, unreadable: LIMIT_MIN });
}
