import { modulesOn } from '../../engine/catalogue';
import type { ExpansionFlags, FogOptions } from '../../engine/gameState';

// The one-line summary of a game's modules, for the play header and rooms.
export function optionsLabel(game: { expansions?: Partial<ExpansionFlags>; fogOfWar?: Partial<FogOptions> | unknown; deathmatch?: boolean }): string {
  const x = game.expansions ?? {};
  const subs = [x.empiresMaritime && 'Maritime', x.empiresShoreChoice && 'Shore', x.empiresRubbleClear && 'Rubble'].filter(Boolean);
  const parts = modulesOn(x).map(({ id, name }) => (id === 'empires' && subs.length ? `${name} (${subs.join(', ')})` : name));
  const fog = game.fogOfWar as Partial<FogOptions> | undefined;
  if (fog && typeof fog === 'object' && fog.enabled) parts.push('FoW');
  if (game.deathmatch) parts.push('Deathmatch');
  return parts.length ? parts.join(' · ') : "Brenni's (base)";
}
