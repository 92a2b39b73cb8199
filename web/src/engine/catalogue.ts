import { callEngine } from './engine';
import type { ExpansionFlags, FogOptions } from './gameState';

// The engine's rules catalogue and its expansion and bot-level queries, for
// the screens that list them. The tables live in the engine alone; this
// file only types what it answers.

export type ExpansionId = 'voyagers' | 'citiesGuards' | 'lakesMarkets' | 'empires' | 'waterSteam';

export interface ExpansionInfo {
  id: ExpansionId;
  name: string;
  desc: string;
  needsSea: boolean;
  needsGold: boolean;
  rules: string; // the help text shown on the set-up screen
  defaultVp?: number;
}

export interface DifficultyLevel {
  value: number;
  name: string;
  hint: string;
}

export interface Catalogue {
  expansionCatalogue: ExpansionInfo[];
  defaultExpansionFlags: ExpansionFlags;
  playerPalette: string[];
  difficultyLevels: DifficultyLevel[];
}

let cached: Catalogue | undefined;

export function catalogue(): Catalogue {
  if (!cached) {
    const answer = JSON.parse(callEngine<string>('rulesCatalogue')) as Catalogue | { error: string };
    if ('error' in answer) throw new Error(answer.error);
    cached = answer;
  }
  return cached;
}

const flagsJson = (flags: ExpansionFlags) => JSON.stringify(flags);

// Voyagers, Empires' fleets or Water & Steam: the board gets sea.
export function hasSeaModule(flags: ExpansionFlags): boolean {
  return callEngine<boolean>('hasSeaModule', flagsJson(flags));
}

// Voyagers or Lakes & Markets: two land tiles turn to gold.
export function hasGoldModule(flags: ExpansionFlags): boolean {
  return callEngine<boolean>('hasGoldModule', flagsJson(flags));
}

export function defaultVpTarget(flags: ExpansionFlags): number {
  return callEngine<number>('defaultVpTarget', flagsJson(flags));
}

// The flags with what they imply filled in (fleets and shore choice bring
// Empires with them).
export function normalizeExpansions(flags: ExpansionFlags): ExpansionFlags {
  return JSON.parse(callEngine<string>('normalizeExpansions', JSON.stringify({ expansions: flags }))) as ExpansionFlags;
}

// The engine reads its argument as JSON; a number that JSON cannot carry
// (NaN, Infinity) goes as text so that it still reads as "not a number".
function valueJson(value: unknown): string {
  if (typeof value === 'number' && !Number.isFinite(value)) return JSON.stringify(String(value));
  return JSON.stringify(value ?? null);
}

// A bot skill 1..5; anything that is not a finite number gives 3 (null and
// blank text read as 0 and give 1).
export function clampDifficulty(value: unknown): number {
  return callEngine<number>('clampDifficulty', valueJson(value));
}

// An army doctrine 0..4; anything that is not a finite number gives 0.
export function clampAggression(value: unknown): number {
  return callEngine<number>('clampAggression', valueJson(value));
}

// Fog of war when a game names none: every switch follows Water & Steam.
// The engine applies the same default but offers no query for it.
export function defaultFogOptions(flags: ExpansionFlags): FogOptions {
  const on = flags.waterSteam;
  return { enabled: on, fogTiles: on, fogEnemy: on, fogPorts: on };
}
