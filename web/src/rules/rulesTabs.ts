// The rules window's tabs, in the order of its tab bar. The ids are those of
// a game's main module, so the play screen opens the running game's tab.
export const RULES_TABS = [
  { id: 'base', label: "Brenni's" },
  { id: 'voyagers', label: 'Voyagers' },
  { id: 'citiesGuards', label: 'Cities & Guards' },
  { id: 'lakesMarkets', label: 'Lakes & Markets' },
  { id: 'empires', label: 'Empires' },
  { id: 'waterSteam', label: 'Water & Steam' },
  { id: 'bots', label: 'Bots' },
] as const;

export type RulesTabId = (typeof RULES_TABS)[number]['id'];
