import { expansionName } from '../engine/catalogue';

// The rules window's tabs, in the order of its tab bar. The ids are those of
// a game's main module, so the play screen opens the running game's tab.
export const RULES_TABS = ['base', 'voyagers', 'citiesGuards', 'lakesMarkets', 'empires', 'waterSteam', 'bots'] as const;

export type RulesTabId = (typeof RULES_TABS)[number];

// A module's tab carries the module's name; the other two are the window's own.
export function rulesTabLabel(id: RulesTabId): string {
  if (id === 'base') return "Brenni's";
  if (id === 'bots') return 'Bots';
  return expansionName(id);
}
