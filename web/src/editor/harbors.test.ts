import { beforeAll, describe, expect, it } from 'vitest';
import { emptyBoardTemplate } from '../engine/boardPieces';
import { catalogue } from '../engine/catalogue';
import { engine, loadEngine } from '../engine/engine';
import type { ExpansionFlags, Harbor, Hex } from '../engine/gameState';
import { activeTiles, clickVertex, openEditor, setActive, type EditorState } from './editorState';
import { checkGameBoard, fallenHarborCount, standingHarbors, townRoomBlocker } from './gameBoard';
import { GENERIC_HARBOR, HARBOR_KINDS, randomHarbors } from './harbors';
import type { EditorModules } from './modules';

beforeAll(async () => {
  await loadEngine();
  engine().seedRandom(21);
});

const NO_MODULES: EditorModules = { sea: false, gold: false, lakes: false, steam: false };
// Every module off.
const noModules = (): ExpansionFlags => catalogue().defaultExpansionFlags;

const paintAll = (hexes: Hex[], resource: Hex['resource'] = 'wood'): Hex[] => hexes.map((h) => ({ ...h, resource, number: 5 }));

// A land board of the template's own tiles, every one active.
function landEditor(radius: number): EditorState {
  const tiles = paintAll(emptyBoardTemplate(radius).hexes);
  return { ...openEditor(radius, NO_MODULES), tiles, active: new Set(tiles.map((h) => h.id)), harbors: {} };
}

const kinds = (harbors: Record<string, Harbor>) => {
  const list = Object.values(harbors);
  return {
    count: list.length,
    twoToOne: new Set(list.filter((h) => h.ratio === 2).map((h) => h.resource)).size,
    generic: list.filter((h) => h.ratio === 3 && h.resource === null).length,
  };
};

describe('the harbour randomiser', () => {
  it.each([
    // The rim of a whole radius-2 board: 30 corners.
    { radius: 2, active: null, count: 14, twoToOne: 5, generic: 9 },
    // One tile alone: its six corners.
    { radius: 0, active: null, count: 6, twoToOne: 5, generic: 1 },
    // One tile on the middle of a rim side: three rim corners.
    { radius: 2, active: ['2,-1'], count: 3, twoToOne: 3, generic: 0 },
  ])('places $count harbours on radius $radius with active $active', ({ radius, active, ...expected }) => {
    const template = emptyBoardTemplate(radius);
    const state = landEditor(radius);
    const shape = active ? new Set(active) : state.active;
    const harbors = randomHarbors(template.vertices, state.tiles, shape);
    expect(kinds(harbors)).toEqual(expected);
    const outer = new Set(template.outer);
    expect(Object.keys(harbors).every((id) => outer.has(id))).toBe(true);
  });

  it('uses the land and open-sea coast when the board has sea', () => {
    const template = emptyBoardTemplate(3);
    const state = openEditor(2, { ...NO_MODULES, sea: true });
    const harbors = randomHarbors(template.vertices, state.tiles, state.active);
    const board = checkGameBoard(activeTiles(state), harbors, 2, { ...noModules(), voyagers: true });
    expect(Object.keys(harbors).length).toBeGreaterThanOrEqual(5);
    expect(fallenHarborCount(harbors, board)).toBe(0);
  });
});

describe('placing a harbour by a click', () => {
  // Asked inside each test: the engine loads before the tests run.
  const vertices = () => emptyBoardTemplate(3).vertices;
  const vertexWhere = (test: (hexes: Hex[]) => boolean, tiles: Hex[]) => {
    const byId = new Map(tiles.map((h) => [h.id, h]));
    return vertices().find((v) => v.hexes.length === 3 && test(v.hexes.map((id) => byId.get(id)!)))!;
  };

  it('on a board with sea reaches only the coast: inland corners neither take nor lose a harbour', () => {
    const state = { ...openEditor(2, { ...NO_MODULES, sea: true }), tab: 'harbors' as const, harborType: GENERIC_HARBOR };
    const inland = vertexWhere((hexes) => hexes.every((h) => h.resource !== 'sea'), state.tiles);
    const coast = vertexWhere((hexes) => hexes.some((h) => h.resource === 'sea') && hexes.some((h) => h.resource !== 'sea'), state.tiles);
    expect(clickVertex(state, inland).harbors).toEqual({});
    // A harbour put there while the board had no sea cannot be erased by a click either.
    const stuck = { ...state, harborType: null, harbors: { [inland.id]: GENERIC_HARBOR } };
    expect(clickVertex(stuck, inland).harbors).toEqual(stuck.harbors);
    expect(clickVertex(stuck, inland).selectedVertex).toBe(inland.id);
    const placed = clickVertex(state, coast);
    expect(placed.harbors[coast.id]).toEqual(GENERIC_HARBOR);
    expect(placed.harbors[coast.id]).not.toBe(GENERIC_HARBOR);
  });

  it('without sea takes any corner, "🎲 Random" one of the six kinds, "∅ Erase" removes it', () => {
    const state = { ...landEditor(2), tab: 'harbors' as const, harborType: 'random' as const };
    const vertex = vertices()[0];
    const drawn = clickVertex(state, vertex).harbors[vertex.id];
    expect(HARBOR_KINDS).toContainEqual(drawn);
    const erased = clickVertex({ ...state, harborType: null, harbors: { [vertex.id]: drawn } }, vertex);
    expect(erased.harbors).toEqual({});
  });

  it('in the other tabs only selects the corner', () => {
    const state = { ...landEditor(2), harborType: GENERIC_HARBOR };
    const after = clickVertex(state, vertices()[0]);
    expect(after.harbors).toEqual({});
    expect(after.selectedVertex).toBe(vertices()[0].id);
  });
});

describe('the board the game will have', () => {
  const rimCorner = (radius: number, hexId: string) =>
    emptyBoardTemplate(radius).vertices.find((v) => v.hexes.length === 1 && v.hexes[0] === hexId)!.id;

  it('keeps the harbours on its coast and names the others, which are not handed on', () => {
    const state = landEditor(2);
    const inner = emptyBoardTemplate(2).vertices.find((v) => v.hexes.length === 3)!.id;
    const rim = rimCorner(2, '2,0');
    const harbors = { [inner]: GENERIC_HARBOR, [rim]: GENERIC_HARBOR };
    const check = checkGameBoard(activeTiles(state), harbors, 2, noModules());
    expect(standingHarbors(harbors, check)).toEqual({ [rim]: GENERIC_HARBOR });
    expect(fallenHarborCount(harbors, check)).toBe(1);
  });

  it('keeps a harbour whose hex left the board while its corner still stands on the coast', () => {
    const full = landEditor(2);
    const corner = emptyBoardTemplate(2).vertices.find((v) => v.hexes.length === 2 && v.hexes.includes('2,0'))!;
    const other = corner.hexes.find((id) => id !== '2,0')!;
    const state = setActive({ ...full, harbors: { [corner.id]: GENERIC_HARBOR } }, [...full.active].filter((id) => id !== '2,0'));
    expect(state.harbors).toHaveProperty(corner.id);
    const check = checkGameBoard(activeTiles(state), state.harbors, 2, noModules());
    expect(state.active.has(other)).toBe(true);
    expect(check.standing.has(corner.id)).toBe(true);
  });

  it('judges a painted island without sea against the sea ring the game adds', () => {
    const tiles = paintAll(emptyBoardTemplate(2).hexes);
    const rim = rimCorner(2, '2,0');
    const harbors = { [rim]: GENERIC_HARBOR };
    expect(checkGameBoard(tiles, harbors, 2, { ...noModules(), voyagers: true }).standing.has(rim)).toBe(true);
  });

  it('has no room for set-up when the players need more town spots than it surely holds', () => {
    const one = checkGameBoard(paintAll(emptyBoardTemplate(0).hexes), {}, 0, noModules());
    expect(one.townSpots).toBe(3);
    expect(townRoomBlocker(one, { playerCount: 3, startingTowns: 1 })).toBeNull();
    expect(townRoomBlocker(one, { playerCount: 3, startingTowns: 2 })).toBe(
      '3 players with 2 starting towns need 6 town spots, but this board is sure to hold only 3. Paint more land, or go back and choose fewer starting towns.',
    );
    // With Water & Steam towns stand on sea corners too.
    const sea = checkGameBoard(paintAll(emptyBoardTemplate(0).hexes, 'sea'), {}, 0, { ...noModules(), waterSteam: true });
    expect(sea.townSpots).toBe(3);
    expect(checkGameBoard(paintAll(emptyBoardTemplate(0).hexes, 'sea'), {}, 0, noModules()).townSpots).toBe(0);
  });
});
