import { defaultVpTarget, modulesOn } from '../engine/catalogue';
import type { ExpansionFlags, FogOptions } from '../engine/gameState';
import type { GameOptions } from '../engine/gameOptions';

// The one-line summaries of a game's modules, both from the engine's list of
// modules: the play header's label of a game (also a hosted save's room
// summary) and the summary of a room's options in the room lists.

export function optionsLabel(game: { expansions?: Partial<ExpansionFlags>; fogOfWar?: Partial<FogOptions> | unknown; deathmatch?: boolean }): string {
  const x = game.expansions ?? {};
  const subs = [x.empiresMaritime && 'Maritime', x.empiresShoreChoice && 'Shore', x.empiresRubbleClear && 'Rubble'].filter(Boolean);
  const parts = modulesOn(x).map(({ id, name }) => (id === 'empires' && subs.length ? `${name} (${subs.join(', ')})` : name));
  const fog = game.fogOfWar as Partial<FogOptions> | undefined;
  if (fog && typeof fog === 'object' && fog.enabled) parts.push('FoW');
  if (game.deathmatch) parts.push('Deathmatch');
  return parts.length ? parts.join(' · ') : "Brenni's (base)";
}

// A room's options: the modules (or "base"), then the points target (the
// modules' default when the options name none) or the deathmatch.
export function lanOptionsSummary(options?: Partial<GameOptions> | Record<string, unknown> | null): string {
  if (!options) return 'Brennix (base)';
  const flags = (options.expansions ?? {}) as ExpansionFlags;
  const on = modulesOn(flags).map(({ name }) => name);
  const modules = on.length > 0 ? on.join(' · ') : 'base';
  if (options.deathmatch) return `${modules} · Deathmatch`;
  const target = Number(options.vpTarget) || defaultVpTarget(flags);
  return `${modules} · ${target} VP`;
}
