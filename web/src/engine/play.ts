import { askAll, askPlain, type Query } from './askEngine';
import { holdsAtLeast } from '../board/resources';
import type { ExpansionFlags, GameState, PlayerId, ResourceCounts, VpBreakdown } from './gameState';

// Typed wrappers for what the play screen's panels ask the engine: the rules
// catalogue, expansion flags, points and the per-turn panel flags.

export interface ActionCardInfo {
  name: string;
  icon: string;
  playable: boolean;
  desc: string;
}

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

let catalogue: RulesCatalogue | undefined;

export function rulesCatalogue(): RulesCatalogue {
  catalogue ??= askPlain('rulesCatalogue') as RulesCatalogue;
  return catalogue;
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

export function hasSeaModule(state: Pick<GameState, 'expansions'>): boolean {
  return byFlags(state.expansions, 'sea', (json) => askPlain('hasSeaModule', json) === true);
}

export function hasExpansion(state: Pick<GameState, 'expansions'>, id: string): boolean {
  return byFlags(state.expansions, `has:${id}`, (json) => askPlain('hasExpansion', json, id) === true);
}

export function activeResources(state: Pick<GameState, 'expansions'>): string[] {
  return byFlags(state.expansions, 'resources', (json) => {
    const list = askPlain('activeResources', json);
    return Array.isArray(list) ? (list as string[]) : rulesCatalogue().baseResources;
  });
}

function asNumber(value: unknown, fallback: number): number {
  return typeof value === 'number' && value >= 0 ? value : fallback;
}

// Each player's points as everyone sees them and in full, in one call.
export function playerPoints(state: GameState): { visible: number[]; full: number[] } {
  const ids = state.players.map((p) => p.id);
  const answers = askAll(state, [
    ...ids.map((id): Query => ['visibleVictoryPoints', id]),
    ...ids.map((id): Query => ['victoryPoints', id]),
  ]);
  return {
    visible: ids.map((_, i) => asNumber(answers[i], 0)),
    full: ids.map((_, i) => asNumber(answers[ids.length + i], 0)),
  };
}

export function vpBreakdown(state: GameState, player: PlayerId | null): VpBreakdown {
  const empty: VpBreakdown = { total: 0, lines: [], towns: 0, cities: 0 };
  if (player === null || !state.players[player]) return empty;
  const answer = askAll(state, [['vpBreakdown', player]])[0] as VpBreakdown | { error: string } | undefined;
  return answer && 'lines' in answer ? answer : empty;
}

// The flags of the action panel and the card hand for the current player.
export interface PanelFlags {
  canPlayGuard: boolean;
  playableCardTypes: Set<string>;
  canSendBanditToFog: boolean;
  canSendPirateToFog: boolean;
  canAfford: { town: boolean; city: boolean; road: boolean; devcard: boolean; maritime: boolean };
}

// A question the engine cannot answer yet leaves its control enabled: the
// engine refuses what is not allowed, and a disabled button that should be
// live would stop the game.
export function panelFlags(state: GameState): PanelFlags {
  const player = state.players[state.currentPlayer];
  const cat = rulesCatalogue();
  const cardTypes = [...new Set(player?.devCards.map((card) => card.type) ?? [])];
  const costs = { ...cat.buildCosts, maritime: cat.maritimeRouteCost };
  const costNames = Object.keys(costs) as (keyof typeof costs)[];
  const queries: Query[] = [
    ['canPlayGuard'],
    ['canSendBanditToFog'],
    ['canSendPirateToFog'],
    ...cardTypes.map((type): Query => ['canPlayActionCard', type]),
  ];
  const answers = askAll(state, queries);
  const yes = (value: unknown) => value !== false;
  return {
    canPlayGuard: yes(answers[0]),
    canSendBanditToFog: yes(answers[1]),
    canSendPirateToFog: yes(answers[2]),
    playableCardTypes: new Set(cardTypes.filter((_, i) => yes(answers[3 + i]))),
    canAfford: Object.fromEntries(costNames.map((name) => [name, holdsAtLeast(player?.resources, costs[name])])) as PanelFlags['canAfford'],
  };
}

// The player's bank rate for each resource (4 where the engine cannot say).
export function bankRates(state: GameState, player: PlayerId, resources: string[]): Record<string, number> {
  const answers = askAll(state, resources.map((resource): Query => ['bankRate', player, resource]));
  return Object.fromEntries(resources.map((resource, i) => [resource, asNumber(answers[i], 4) || 4]));
}

// Whether fog of war hides other players' pieces from this screen.
export function hidesEnemyPieces(state: GameState): boolean {
  return askAll(state, [['hidesEnemyPieces']])[0] === true;
}
