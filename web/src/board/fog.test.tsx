// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, render } from '@testing-library/react';
import { askAll, type Query } from '../engine/askEngine';
import type { GameState } from '../engine/gameState';
import { BoardView, type BoardViewProps } from './BoardView';
import { fogView } from './fog';
import { engineGame, fakeAsk, unitAt, withState } from './testSupport';

let game: GameState;
beforeAll(async () => {
  game = await engineGame();
});
afterEach(cleanup);

const FOG_ALL = { enabled: true, fogTiles: true, fogEnemy: true, fogPorts: true };

function drawBoard(props: Partial<BoardViewProps> & { state: GameState }) {
  return render(<BoardView mode={null} selectedUnit={null} onVertexClick={vi.fn()} onEdgeClick={vi.fn()} onHexClick={vi.fn()} viewerPlayerId={0} {...props} />);
}

describe('fog of war on the board', () => {
  // Player 0 sees only the first tile: its corners and the sides touching them.
  let seenHex: string;
  let near: string; // a corner of the seen tile
  let far: string; // a corner touching no seen tile
  let farEdge: string; // a side with both ends out of sight
  let fogged: GameState;
  // What the engine would hide from someone who sees only the given tiles.
  const hiddenBeyond = (seen: string[]) => {
    const seenVertex = new Set(game.vertices.filter((v) => v.hexes.some((h) => seen.includes(h))).map((v) => v.id));
    return {
      hexes: game.hexes.filter((h) => !seen.includes(h.id)).map((h) => h.id),
      vertices: game.vertices.filter((v) => !seenVertex.has(v.id)).map((v) => v.id),
      edges: game.edges.filter((e) => !seenVertex.has(e.v1) && !seenVertex.has(e.v2)).map((e) => e.id),
    };
  };
  const sight = () => fakeAsk({ hidesEnemyPieces: () => true, hiddenPlaces: () => hiddenBeyond([seenHex]) });

  beforeAll(() => {
    seenHex = game.hexes[0].id;
    const unseen = (id: string) => !game.vertices.find((v) => v.id === id)!.hexes.includes(seenHex);
    near = game.vertices.find((v) => v.hexes.includes(seenHex))!.id;
    const farCorners = game.vertices.filter((v) => unseen(v.id) && !v.port);
    far = farCorners[0].id;
    const other = farCorners[1].id;
    farEdge = game.edges.find((e) => unseen(e.v1) && unseen(e.v2))!.id;
    fogged = withState(game, (s) => {
      s.phase = 'build';
      s.currentPlayer = 0;
      s.fogOfWar = FOG_ALL;
      Object.assign(s.vertices.find((v) => v.id === far)!, { owner: 1, type: 'town', guard: { owner: 1, level: 2, active: true } });
      Object.assign(s.vertices.find((v) => v.id === near)!, { owner: 1, type: 'city' });
      Object.assign(s.vertices.find((v) => v.id === other)!, { owner: 0, type: 'town' });
      s.edges.find((e) => e.id === farEdge)!.owner = 2;
      s.units = [unitAt('theirs', 1, { vertexId: other }), unitAt('mine', 0, { vertexId: far }), unitAt('their-boat', 2, { edgeId: farEdge }, 'fleet')];
    });
  });

  it('leaves hidden enemy pieces and harbours out of the page and draws fogged tiles as fog', () => {
    const { container } = drawBoard({ state: fogged, ask: sight() });
    const corner = (id: string) => container.querySelector(`[data-vertex="${id}"]`);
    expect(corner(far)).toBeNull(); // the enemy town and its guard
    expect(container.querySelector('[data-guard]')).toBeNull();
    expect(corner(near)!.querySelector('[data-building="city"]')).toBeTruthy();
    expect(container.querySelector(`[data-edge="${farEdge}"] [data-route]`)).toBeNull();
    expect(container.querySelector('[data-unit="theirs"]')).toBeNull();
    expect(container.querySelector('[data-unit="their-boat"]')).toBeNull();
    expect(container.querySelector('[data-unit="mine"]')).toBeTruthy();
    expect(container.querySelectorAll('[data-building="town"]')).toHaveLength(1); // the viewer's own
    const seenPorts = game.vertices.filter((v) => v.port && v.hexes.includes(seenHex));
    expect(container.querySelectorAll('[data-harbor]')).toHaveLength(seenPorts.length);
    expect(container.querySelector(`[data-fogged="${seenHex}"]`)).toBeNull();
    expect(container.querySelectorAll('[data-fogged]')).toHaveLength(game.hexes.length - 1);
    expect(container.querySelectorAll('[data-hex]')).toHaveLength(1);
  });

  it.each([
    ['during set-up', (s: GameState) => void (s.phase = 'setup_town')],
    ['with fog off', (s: GameState) => void (s.fogOfWar = { ...FOG_ALL, enabled: false })],
  ])('hides nothing %s', (_name, change) => {
    const { container } = drawBoard({ state: withState(fogged, change), ask: sight() });
    expect(container.querySelector(`[data-vertex="${far}"] [data-guard]`)).toBeTruthy();
    expect(container.querySelector('[data-unit="theirs"]')).toBeTruthy();
    expect(container.querySelectorAll('[data-harbor]')).toHaveLength(game.vertices.filter((v) => v.port).length);
    expect(container.querySelectorAll('[data-fogged]')).toHaveLength(0);
  });

  it('asks the sight again for a new state, not for a mode switched on or off', () => {
    const asked: string[][] = [];
    const rules = sight();
    const ask = (queries: readonly Query[]) => {
      asked.push(queries.map(([name]) => name));
      return rules(queries);
    };
    const props = { mode: 'town' as const, selectedUnit: null, onVertexClick: vi.fn(), onEdgeClick: vi.fn(), onHexClick: vi.fn(), viewerPlayerId: 0, ask };
    const { rerender } = render(<BoardView state={fogged} {...props} />);
    expect(asked).toEqual([['legalTownSpots'], ['hidesEnemyPieces', 'hiddenPlaces']]);
    asked.length = 0;
    rerender(<BoardView state={fogged} {...props} mode={null} />);
    rerender(<BoardView state={fogged} {...props} mode="town" />);
    expect(asked).toEqual([['legalTownSpots']]);
    asked.length = 0;
    const roadPlaced = withState(fogged, (s) => void (s.edges.find((e) => e.owner === null)!.owner = 0));
    rerender(<BoardView state={roadPlaced} {...props} />);
    expect(asked).toEqual([['legalTownSpots'], ['hidesEnemyPieces', 'hiddenPlaces']]);
  });

  it('sees corners and sides exactly as the engine’s own visibility tests do', () => {
    const state = withState(fogged, (s) => {
      s.units = [unitAt('mine', 0, { vertexId: far })];
      s.edges.find((e) => e.id === farEdge)!.owner = 0;
    });
    const engine = (queries: readonly Query[]) => askAll(state, queries);
    const view = fogView(state, 0, engine);
    const byEngine = (name: string, ids: string[]) => {
      const answers = engine(ids.map((id) => [name, 0, id] as Query));
      return new Set(ids.filter((_, i) => answers[i] === false));
    };
    expect(view.hiddenHexes.size).toBeGreaterThan(0);
    expect(view.hiddenHexes).toEqual(byEngine('isHexVisible', state.hexes.map((h) => h.id)));
    expect(view.hiddenVertices).toEqual(byEngine('isVertexVisible', state.vertices.map((v) => v.id)));
    expect(view.hiddenEdges).toEqual(byEngine('isEdgeVisible', state.edges.map((e) => e.id)));
    expect(view.hidesEnemyPieces).toBe(true);
  });

  it('follows the engine’s viewer on a shared screen', () => {
    const view = fogView(fogged, null, fakeAsk({ fogViewerId: () => 2, hidesEnemyPieces: () => true, hiddenPlaces: (viewer: number) => (viewer === 2 ? hiddenBeyond([]) : undefined) }));
    expect(view.viewer).toBe(2);
    expect(view.hiddenHexes.size).toBe(game.hexes.length);
  });

  it.each([
    ['a LAN guest sees its own sight', 1, 0, 'b'],
    ['a shared screen follows the human whose turn it is', null, 1, 'b'],
    ['a shared screen on a bot’s turn follows the first human', null, 2, 'a'],
  ])('%s', (_name, viewerPlayerId, currentPlayer, seen) => {
    // Two humans (0 and 1) with a town each on tiles apart, and a bot.
    const a = game.vertices[0];
    const b = game.vertices.find((v) => v.hexes.every((h) => !a.hexes.includes(h)) && !game.vertexAdj[a.id]?.includes(v.id))!;
    const state = withState(game, (s) => {
      s.phase = 'build';
      s.currentPlayer = currentPlayer;
      s.players[1].isBot = false;
      s.fogOfWar = FOG_ALL;
      Object.assign(s.vertices.find((v) => v.id === a.id)!, { owner: 0, type: 'town' });
      Object.assign(s.vertices.find((v) => v.id === b.id)!, { owner: 1, type: 'town' });
    });
    const { container } = drawBoard({ state, viewerPlayerId, ask: undefined });
    const shown = (id: string) => !!container.querySelector(`[data-vertex="${id}"] [data-building]`);
    expect([shown(a.id), shown(b.id)]).toEqual(seen === 'a' ? [true, false] : [false, true]);
  });
});
