import { randomNumberToken, shuffled } from '../engine/boardPieces';
import type { Hex, HexId, Terrain } from '../engine/gameState';
import type { EditorModules } from './modules';

// What a paint button does to one hex, and which button a hex shows as its
// own. Choices that do not fit the hex leave it as it is.

export const BASE_RESOURCES = ['wood', 'brick', 'sheep', 'grain', 'ore'] as const;
export type BaseResource = (typeof BASE_RESOURCES)[number];

export type PaintChoice = BaseResource | 'desert' | 'sea' | 'gold' | 'fish-lake' | 'oil' | 'fish-layer' | 'random' | 'none';

export const TERRAIN_ICONS: Record<string, string> = {
  wood: '🌲',
  brick: '🧱',
  sheep: '🐑',
  grain: '🌾',
  ore: '⛰️',
  desert: '🏜️',
  sea: '🌊',
  gold: '🪙',
  fish: '🐟',
  oil: '🛢️',
};

export const NUMBER_TOKENS = [2, 3, 4, 5, 6, 8, 9, 10, 11, 12] as const;

const LABELS: Partial<Record<PaintChoice, string>> = {
  'fish-lake': '🐟 lake',
  oil: `${TERRAIN_ICONS.oil} oil (layer)`,
  'fish-layer': '🐟 on sea',
  random: '🎲 Random',
  none: '∅ none',
};

export const choiceLabel = (choice: PaintChoice) => LABELS[choice] ?? `${TERRAIN_ICONS[choice]} ${choice}`;

// The resource buttons in their order; lakes and steam add their own.
export function paintChoices(modules: Pick<EditorModules, 'lakes' | 'steam'>): PaintChoice[] {
  return [
    ...BASE_RESOURCES,
    'desert',
    'sea',
    'gold',
    ...(modules.lakes ? (['fish-lake'] as const) : []),
    ...(modules.steam ? (['oil', 'fish-layer'] as const) : []),
    'random',
    'none',
  ];
}

// Where the editor's random draws come from: the engine's own.
export interface Draws {
  token(): number;
  baseResource(): BaseResource;
}

export const engineDraws: Draws = {
  token: randomNumberToken,
  baseResource: () => shuffled([...BASE_RESOURCES])[0],
};

const isBase = (terrain: Terrain | null): terrain is BaseResource => BASE_RESOURCES.includes(terrain as BaseResource);

// A copy of the hex painted with the choice, or the hex itself when the
// choice does not fit it.
export function paintHex(hex: Hex, choice: PaintChoice, draws: Draws): Hex {
  const number = () => hex.number ?? draws.token();
  const { overlay: _dropped, ...bare } = hex;
  switch (choice) {
    case 'fish-lake':
      if (hex.resource === 'desert' || hex.resource === 'gold') return hex;
      return { ...bare, resource: 'fish', number: number() };
    case 'fish-layer':
      if (hex.resource !== 'sea') return hex;
      return { ...hex, overlay: 'fish', number: number() };
    case 'oil':
      if (hex.resource !== 'desert' && hex.resource !== 'sea') return hex;
      return { ...hex, overlay: 'oil', number: number() };
    case 'random':
      return { ...bare, resource: draws.baseResource(), number: number() };
    case 'none':
      return { ...bare, resource: null, number: null };
    case 'desert':
    case 'sea':
      return { ...bare, resource: choice, number: null };
    default:
      return { ...bare, resource: choice, number: number() };
  }
}

// The button a hex counts as painted with; "random" is never one.
export function isChoiceOf(hex: Hex | null, choice: PaintChoice): boolean {
  if (!hex) return choice === 'none';
  switch (choice) {
    case 'fish-lake':
      return hex.resource === 'fish' && !hex.overlay;
    case 'fish-layer':
      return hex.resource === 'sea' && hex.overlay === 'fish';
    case 'oil':
      return hex.overlay === 'oil';
    case 'none':
      return hex.resource === null;
    case 'random':
      return false;
    default:
      return hex.resource === choice && !hex.overlay;
  }
}

// Number tokens go on producing tiles, and on deserts and sea only under an overlay.
export function takesNumber(hex: Hex | null): boolean {
  if (!hex || hex.resource === null) return false;
  return (hex.resource !== 'desert' && hex.resource !== 'sea') || !!hex.overlay;
}

export type NumberChoice = number | 'random' | null;

export function numberHex(hex: Hex, choice: NumberChoice, draws: Draws): Hex {
  if (!takesNumber(hex)) return hex;
  return { ...hex, number: choice === 'random' ? draws.token() : choice };
}

// Every numbered kind of active tile gets a fresh token of its own.
export function randomNumbers(tiles: Hex[], active: ReadonlySet<HexId>, draws: Draws): Hex[] {
  return tiles.map((hex) => (active.has(hex.id) && takesNumber(hex) ? { ...hex, number: draws.token() } : hex));
}

// The active resource tiles trade their resources among themselves; numbers
// and overlays stay where they are.
export function shuffleResources(tiles: Hex[], active: ReadonlySet<HexId>): Hex[] {
  const moving = tiles.filter((hex) => active.has(hex.id) && isBase(hex.resource));
  const dealt = shuffled(moving.map((hex) => hex.resource));
  const next = new Map(moving.map((hex, i) => [hex.id, dealt[i]]));
  return tiles.map((hex) => (next.has(hex.id) ? { ...hex, resource: next.get(hex.id)! } : hex));
}

export const clearTiles = (tiles: Hex[]): Hex[] => tiles.map((hex) => ({ ...hex, resource: null, number: null }));
