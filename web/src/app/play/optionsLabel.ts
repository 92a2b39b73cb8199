import type { ExpansionFlags, FogOptions } from '../../engine/gameState';

// The one-line summary of a game's modules, for the play header and rooms.
export function optionsLabel(game: { expansions?: Partial<ExpansionFlags>; fogOfWar?: Partial<FogOptions> | unknown; deathmatch?: boolean }): string {
  const x = game.expansions ?? {};
  const parts: string[] = [];
  if (x.voyagers) parts.push('Voyagers');
  if (x.citiesGuards) parts.push('Cities & Guards');
  if (x.lakesMarkets) parts.push('Lakes & Markets');
  if (x.waterSteam) parts.push('Water & Steam');
  if (x.empires) {
    const subs = [x.empiresMaritime && 'Maritime', x.empiresShoreChoice && 'Shore', x.empiresRubbleClear && 'Rubble'].filter(Boolean);
    parts.push(subs.length ? `Empires (${subs.join(', ')})` : 'Empires');
  }
  const fog = game.fogOfWar as Partial<FogOptions> | undefined;
  if (fog && typeof fog === 'object' && fog.enabled) parts.push('FoW');
  if (game.deathmatch) parts.push('Deathmatch');
  return parts.length ? parts.join(' · ') : "Brenni's (base)";
}
