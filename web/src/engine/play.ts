import { askAll, type Query } from './askEngine';
import { activeResources as resourcesOf, rulesCatalogue } from './catalogue';
import { holdsAtLeast } from '../board/resources';
import type { GameState, PlayerId, VpBreakdown } from './gameState';

// Typed wrappers for what the play screen's panels ask the engine about a
// state: expansion flags, points and the per-turn panel flags.

export { rulesCatalogue, type ActionCardInfo, type RulesCatalogue } from './catalogue';

export const activeResources = (state: Pick<GameState, 'expansions'>): string[] => resourcesOf(state.expansions);

// Each player's points as everyone sees them and in full, in one call.
export function playerPoints(state: GameState): { visible: number[]; full: number[] } {
  const ids = state.players.map((p) => p.id);
  const answers = askAll(state, [
    ...ids.map((id): Query => ['visibleVictoryPoints', id]),
    ...ids.map((id): Query => ['victoryPoints', id]),
  ]) as number[];
  return { visible: answers.slice(0, ids.length), full: answers.slice(ids.length) };
}

export function vpBreakdown(state: GameState, player: PlayerId | null): VpBreakdown {
  if (player === null || !state.players[player]) return { total: 0, lines: [], towns: 0, cities: 0 };
  return askAll(state, [['vpBreakdown', player]])[0] as VpBreakdown;
}

// The flags of the action panel and the card hand for the current player.
export interface PanelFlags {
  canPlayGuard: boolean;
  playableCardTypes: Set<string>;
  canSendBanditToFog: boolean;
  canSendPirateToFog: boolean;
  canAfford: { town: boolean; city: boolean; road: boolean; devcard: boolean; maritime: boolean };
}

export function panelFlags(state: GameState): PanelFlags {
  const player = state.players[state.currentPlayer];
  const cat = rulesCatalogue();
  const cardTypes = [...new Set(player?.devCards.map((card) => card.type) ?? [])];
  const costs = { ...cat.buildCosts, maritime: cat.maritimeRouteCost };
  const costNames = Object.keys(costs) as (keyof typeof costs)[];
  const [canPlayGuard, canSendBanditToFog, canSendPirateToFog, ...playable] = askAll(state, [
    ['canPlayGuard'],
    ['canSendBanditToFog'],
    ['canSendPirateToFog'],
    ...cardTypes.map((type): Query => ['canPlayActionCard', type]),
  ]) as boolean[];
  return {
    canPlayGuard,
    canSendBanditToFog,
    canSendPirateToFog,
    playableCardTypes: new Set(cardTypes.filter((_, i) => playable[i])),
    canAfford: Object.fromEntries(costNames.map((name) => [name, holdsAtLeast(player?.resources, costs[name])])) as PanelFlags['canAfford'],
  };
}

// The player's bank rate for each resource.
export function bankRates(state: GameState, player: PlayerId, resources: string[]): Record<string, number> {
  const answers = askAll(state, resources.map((resource): Query => ['bankRate', player, resource])) as number[];
  return Object.fromEntries(resources.map((resource, i) => [resource, answers[i]]));
}

// Whether fog of war hides other players' pieces from this screen.
export function hidesEnemyPieces(state: GameState): boolean {
  return askAll(state, [['hidesEnemyPieces']])[0] === true;
}
