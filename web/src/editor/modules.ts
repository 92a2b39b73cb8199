import { catalogue, hasGoldModule, hasSeaModule } from '../engine/catalogue';
import type { ExpansionFlags } from '../engine/gameState';

// What the game's modules mean to the editor: which layouts it builds and
// which paint choices it offers.
export interface EditorModules {
  sea: boolean;
  gold: boolean;
  lakes: boolean;
  steam: boolean;
}

// Without flags every module counts as off.
export function editorModules(expansions: ExpansionFlags | null): EditorModules {
  const flags = expansions ?? catalogue().defaultExpansionFlags;
  return { sea: hasSeaModule(flags), gold: hasGoldModule(flags), lakes: flags.lakesMarkets, steam: flags.waterSteam };
}

// Gold tiles a layout turns out of land.
export const goldCount = (modules: EditorModules) => (modules.gold ? 2 : 0);
