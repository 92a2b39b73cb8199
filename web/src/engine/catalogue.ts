import { engine, engineJson } from './engine';
import type { ExpansionFlags, FogOptions, ResourceCounts } from './gameState';

// The engine's rules catalogue and its expansion and bot-level questions,
// for every screen that lists or asks them. The tables and rules live in
// the engine alone; this file only types what it answers, each question
// asked once per flags object.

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

export interface ActionCardInfo {
  name: string;
  icon: string;
  playable: boolean;
  desc: string;
}

// The catalogue as the set-up screens read it.
export interface Catalogue {
  expansionCatalogue: ExpansionInfo[];
  defaultExpansionFlags: ExpansionFlags;
  defaultStartingTowns: number; // when a game's options name none
  playerPalette: string[];
  difficultyLevels: DifficultyLevel[];
}

// The catalogue as the board and its panels read it.
export interface RulesCatalogue {
  terrainColors: Record<string, string>;
  pipCounts: Record<string, number>;
  buildCosts: { town: ResourceCounts; city: ResourceCounts; road: ResourceCounts; devcard: ResourceCounts };
  maritimeRouteCost: ResourceCounts;
  actionCardCatalogue: Record<string, ActionCardInfo>;
  commodityList: string[];
  commodityIcons: Record<string, string>;
  improvementTracks: { id: string; name: string; color: string; icon: string; commodity: string }[];
  baseResources: string[];
  balloonCost: ResourceCounts;
  railroadCost: ResourceCounts;
  armyCost: ResourceCounts;
  fleetCost: ResourceCounts;
  fishBenefits: { type: string; cost: number; label: string; icon: string }[];
  progressCardCatalogue: Record<string, { name: string; icon: string; deck: string; desc: string }>;
}

let cached: (Catalogue & RulesCatalogue) | undefined;

function whole(): Catalogue & RulesCatalogue {
  cached ??= engineJson<Catalogue & RulesCatalogue>(engine().rulesCatalogue());
  return cached;
}

export const catalogue = (): Catalogue => whole();
export const rulesCatalogue = (): RulesCatalogue => whole();

// The fish a benefit of the fish trades costs.
export function fishBenefitCost(type: string): number {
  const benefit = whole().fishBenefits.find((b) => b.type === type);
  if (!benefit) throw new Error(`The engine's catalogue has no fish benefit ${type}.`);
  return benefit.cost;
}

// The display name of each module, as the engine's catalogue gives it.
export function expansionName(id: ExpansionId): string {
  return whole().expansionCatalogue.find((info) => info.id === id)?.name ?? id;
}

// The modules switched on, by name, for one-line summaries: in the
// catalogue's order with Empires last, so that its sub-options can follow it.
export function modulesOn(flags: Partial<Record<ExpansionId, unknown>>): { id: ExpansionId; name: string }[] {
  const on = whole().expansionCatalogue.filter((info) => flags[info.id]);
  const ordered = [...on.filter((info) => info.id !== 'empires'), ...on.filter((info) => info.id === 'empires')];
  return ordered.map(({ id, name }) => ({ id, name }));
}

const flagCache = new WeakMap<ExpansionFlags, Map<string, unknown>>();

// Expansion questions depend on the flags alone; states derived from one
// game share their flags object only by value, so the cache is per object.
function byFlags<T>(flags: ExpansionFlags, key: string, compute: (json: string) => T): T {
  let entries = flagCache.get(flags);
  if (!entries) flagCache.set(flags, (entries = new Map()));
  if (!entries.has(key)) entries.set(key, compute(JSON.stringify(flags)));
  return entries.get(key) as T;
}

// Voyagers, Empires' fleets or Water & Steam: the board gets sea.
export function hasSeaModule(flags: ExpansionFlags): boolean {
  return byFlags(flags, 'sea', (json) => engine().hasSeaModule(json));
}

// Voyagers or Lakes & Markets: two land tiles turn to gold.
export function hasGoldModule(flags: ExpansionFlags): boolean {
  return byFlags(flags, 'gold', (json) => engine().hasGoldModule(json));
}

// The resources a game with these flags plays with, in the engine's order.
export function activeResources(flags: ExpansionFlags): string[] {
  return byFlags(flags, 'resources', (json) => engineJson<string[]>(engine().activeResources(json)));
}

export function defaultVpTarget(flags: ExpansionFlags): number {
  return byFlags(flags, 'vp', (json) => engine().defaultVpTarget(json));
}

// Fog of war when a game names none.
export function defaultFogOptions(flags: ExpansionFlags): FogOptions {
  return { ...byFlags(flags, 'fog', (json) => engineJson<FogOptions>(engine().defaultFogOptions(json))) };
}

// The flags with what they imply filled in (fleets and shore choice bring
// Empires with them).
export function normalizeExpansions(flags: ExpansionFlags): ExpansionFlags {
  return engineJson<ExpansionFlags>(engine().normalizeExpansions(JSON.stringify({ expansions: flags })));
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
  return engine().clampDifficulty(valueJson(value));
}

// An army doctrine 0..4; anything that is not a finite number gives 0.
export function clampAggression(value: unknown): number {
  return engine().clampAggression(valueJson(value));
}
