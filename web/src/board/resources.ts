import type { ResourceCounts } from '../engine/gameState';

// The one table of resource pictures for every panel and dialog.
export const RESOURCE_EMOJI: Record<string, string> = {
  wood: '🌲',
  brick: '🧱',
  sheep: '🐑',
  grain: '🌾',
  ore: '⛰️',
  oil: '🛢️',
};

export const BASE_RESOURCES = ['wood', 'brick', 'sheep', 'grain', 'ore'];

export const countOf = (counts: ResourceCounts | undefined, resource: string) => counts?.[resource] ?? 0;

// The sum of a hand's positive counts.
export function cardTotal(counts: ResourceCounts | undefined): number {
  return Object.values(counts ?? {}).reduce<number>((sum, n) => sum + Math.max(0, n ?? 0), 0);
}

// A resource list as the dialogs take it: missing or empty means the base five.
export function resourcesOrBase(list: string[] | undefined): string[] {
  return list && list.length > 0 ? list : BASE_RESOURCES;
}

// Grids of resources have three columns once oil joins the five.
export const gridColumns = (list: string[]) => (list.length > 5 ? 'grid-cols-3' : 'grid-cols-5');

// Whether a hand holds at least every count of a cost (a display rule of the
// panels and dialogs; the engine checks every payment again).
export function holdsAtLeast(hand: ResourceCounts | undefined, cost: ResourceCounts): boolean {
  return Object.entries(cost).every(([resource, n]) => countOf(hand, resource) >= (n ?? 0));
}
