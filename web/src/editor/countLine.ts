import type { Hex } from '../engine/gameState';
import type { EditorModules } from './modules';
import { BASE_RESOURCES, TERRAIN_ICONS } from './painting';

// The tally of the active tiles shown under the tabs.
export function countLine(tiles: Hex[], modules: Pick<EditorModules, 'lakes' | 'steam'>): string {
  const count = (test: (hex: Hex) => boolean) => tiles.filter(test).length;
  const ofTerrain = (terrain: string) => count((hex) => hex.resource === terrain);
  const parts = [
    BASE_RESOURCES.map((r) => `${TERRAIN_ICONS[r]}${ofTerrain(r)}`).join(' '),
    `${TERRAIN_ICONS.desert}${ofTerrain('desert')}`,
    `${TERRAIN_ICONS.sea}${ofTerrain('sea')}`,
    `${TERRAIN_ICONS.gold}${ofTerrain('gold')}`,
  ];
  if (modules.lakes) parts.push(`🐟 lake${count((hex) => hex.resource === 'fish' && !hex.overlay)}`);
  if (modules.steam) {
    parts.push(`🐟 sea${count((hex) => hex.overlay === 'fish')}`);
    parts.push(`${TERRAIN_ICONS.oil}${count((hex) => hex.overlay === 'oil')}`);
  }
  parts.push(`∅${count((hex) => hex.resource === null)}`);
  return parts.join(' · ');
}
