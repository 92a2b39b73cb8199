import {
  addLakes,
  addOilToDeserts,
  addSeaFish,
  addSeaOil,
  addSeaRing,
  generateClassicBoard,
  generateHexBoard,
  generateIslandBoard,
} from '../engine/boardPieces';
import type { Hex } from '../engine/gameState';
import { goldCount, type EditorModules } from './modules';

// The boards the editor starts from and the layouts its buttons build, all
// from the engine's board generator.

export type LayoutKind = 'islands' | 'singleIsland' | 'classicRing';

const withLakes = (hexes: Hex[], modules: EditorModules) => (modules.lakes ? addLakes(hexes, 3, true) : hexes);

// Oil and fish come only with the first layout; the layout buttons leave
// them to painting and to game creation.
export function startLayout(radius: number, modules: EditorModules): Hex[] {
  if (modules.sea) {
    let hexes = withLakes(generateIslandBoard(radius, goldCount(modules)), modules);
    if (modules.steam) hexes = addSeaFish(addSeaOil(addOilToDeserts(hexes, true), 2), 3);
    return hexes;
  }
  let hexes = generateHexBoard(radius);
  if (modules.gold) hexes = addSeaRing(hexes, radius, 2, false);
  return withLakes(hexes, modules);
}

export function buildLayout(kind: LayoutKind, radius: number, modules: EditorModules): Hex[] {
  const gold = goldCount(modules);
  switch (kind) {
    case 'islands':
      return withLakes(generateIslandBoard(radius, gold), modules);
    case 'singleIsland':
      return withLakes(addSeaRing(generateHexBoard(radius), radius, gold, true), modules);
    case 'classicRing': {
      let hexes = generateClassicBoard(radius);
      if (modules.sea || modules.gold) hexes = addSeaRing(hexes, radius, gold, modules.sea);
      return withLakes(hexes, modules);
    }
  }
}

// Classic ring keeps the harbours; the island layouts start them afresh.
export const layoutKeepsHarbors = (kind: LayoutKind) => kind === 'classicRing';

// How far from the centre a hex lies, in rings.
export const ringOf = (hex: Pick<Hex, 'q' | 'r'>) => Math.max(Math.abs(hex.q), Math.abs(hex.r), Math.abs(hex.q + hex.r));

// The template covers every tile: one ring beyond the radius with a sea
// module, and also without one while an island layout reaches that ring.
export function templateRadius(radius: number, modules: EditorModules, tiles: Hex[]): number {
  return modules.sea || tiles.some((hex) => ringOf(hex) > radius) ? radius + 1 : radius;
}
