// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, render } from '@testing-library/react';
import type { GameState, Unit } from '../engine/gameState';
import { BoardView, type BoardViewProps } from './BoardView';
import { engineGame, fakeAsk, glowing, withState } from './testSupport';

let game: GameState;
beforeAll(async () => {
  game = await engineGame();
});
afterEach(cleanup);

function drawPieces(props: Partial<BoardViewProps> & { state: GameState }) {
  return render(<BoardView mode={null} selectedUnit={null} ask={fakeAsk({})} onVertexClick={vi.fn()} onEdgeClick={vi.fn()} onHexClick={vi.fn()} onUnitClick={vi.fn()} {...props} />);
}

const placed = (id: string, owner: number | null, kind: Unit['kind'], at: { vertexId?: string; edgeId?: string }): Unit => ({
  id,
  owner: owner as number,
  kind,
  vertexId: at.vertexId ?? null,
  edgeId: at.edgeId ?? null,
  movedThisTurn: false,
});

const disc = (container: HTMLElement, id: string) => container.querySelector(`[data-unit="${id}"] circle`)!;
const at = (el: Element) => [Number(el.getAttribute('cx')), Number(el.getAttribute('cy'))];

describe('the unit, guard and rubble layers', () => {
  it('draws armies, fleets and balloons at their anchors with their symbols and the owner’s colour', () => {
    const [town, open] = game.vertices;
    const side = game.edges.find((e) => e.v1 !== town.id && e.v2 !== town.id)!;
    const state = withState(game, (s) => {
      Object.assign(s.vertices[0], { owner: 1, type: 'town' });
      s.units = [
        placed('a', 1, 'army', { vertexId: town.id }),
        placed('f', 1, 'fleet', { vertexId: town.id }),
        placed('b', 0, 'balloon', { vertexId: open.id }),
        placed('r', 2, 'army', { edgeId: side.id }),
        placed('n', null, 'army', { vertexId: open.id }),
        placed('lost', 0, 'army', { vertexId: 'nowhere' }),
      ];
    });
    const { container } = drawPieces({ state });
    const a = state.vertices.find((v) => v.id === side.v1)!;
    const b = state.vertices.find((v) => v.id === side.v2)!;
    expect(at(disc(container, 'a'))).toEqual([town.x + 16, town.y + 2]);
    expect(at(disc(container, 'f'))).toEqual([town.x + 16, town.y + 14]);
    expect(at(disc(container, 'b'))).toEqual([open.x, open.y - 22]);
    expect(at(disc(container, 'r'))).toEqual([(a.x + b.x) / 2, (a.y + b.y) / 2]);
    expect(container.querySelector('[data-unit="lost"]')).toBeNull();
    expect(['a', 'f', 'b'].map((id) => container.querySelector(`[data-unit="${id}"] text`)!.textContent)).toEqual(['🪖', '⚓', '🎈']);
    expect(disc(container, 'a').getAttribute('fill')).toBe(state.players[1].color);
    expect(disc(container, 'n').getAttribute('fill')).toBe('#fff');
    expect([disc(container, 'a').getAttribute('r'), disc(container, 'a').getAttribute('stroke')]).toEqual(['9', '#0f172a']);
  });

  it('enlarges the selected unit and each attack target with an amber rim; only they and own units take clicks', () => {
    const state = withState(game, (s) => {
      s.phase = 'build';
      s.currentPlayer = 0;
      s.units = [placed('mine', 0, 'army', { vertexId: game.vertices[0].id }), placed('near', 1, 'army', { vertexId: game.vertices[1].id }), placed('far', 1, 'army', { vertexId: game.vertices[9].id })];
    });
    const ask = fakeAsk({ legalUnitAttacks: () => ({ structures: [], units: ['near'], midways: [] }) });
    const { container } = drawPieces({ state, mode: 'unit_attack', selectedUnit: 'mine', ask });
    const look = (id: string) => [disc(container, id).getAttribute('r'), disc(container, id).getAttribute('stroke')];
    expect(look('mine')).toEqual(['11', '#fbbf24']);
    expect(look('near')).toEqual(['11', '#fbbf24']);
    expect(look('far')).toEqual(['9', '#0f172a']);
    const clickable = [...container.querySelectorAll('[data-layer="selectable-units"] [data-unit]')].map((u) => u.getAttribute('data-unit'));
    expect(clickable.sort()).toEqual(['mine', 'near']);
  });

  it.each([
    [1, false, '⚔'],
    [3, true, '⚔⚔⚔'],
  ])('draws a level %i guard (active %s) in its owner’s colour up and left of the corner', (level, active, marks) => {
    const corner = game.vertices[4];
    const state = withState(game, (s) => {
      Object.assign(s.vertices[4], { owner: 0, type: 'city', guard: { owner: 2, level, active } });
    });
    const { container } = drawPieces({ state });
    const badge = container.querySelector(`[data-vertex="${corner.id}"] [data-guard]`)!;
    const circles = badge.querySelectorAll('circle');
    expect(at(circles[0])).toEqual([corner.x - 18, corner.y - 16]);
    expect(circles[0].getAttribute('fill')).toBe(state.players[2].color);
    expect(badge.querySelector('text')!.textContent).toBe(marks);
    expect(circles.length === 2 && circles[1].getAttribute('stroke') === '#ef4444').toBe(active);
  });

  it('draws rubble as its own marker instead of the building, and clear_rubble lights it', () => {
    const rubble = game.vertices[6];
    const state = withState(game, (s) => {
      s.phase = 'build';
      s.currentPlayer = 0;
      Object.assign(s.vertices[6], { owner: 1, type: 'rubble' });
      s.units = [placed('mine', 0, 'army', { vertexId: game.vertices[0].id })];
    });
    const { container } = drawPieces({ state, mode: 'clear_rubble', selectedUnit: 'mine' });
    const group = container.querySelector(`[data-vertex="${rubble.id}"]`)!;
    expect(group.querySelector('[data-building="rubble"]')!.textContent).toBe('R');
    expect(group.querySelector('[data-building="town"], [data-building="city"]')).toBeNull();
    expect(glowing(container, 'corner')).toContain(rubble.id);
  });

  it('draws railroads, maritime routes and roads each in their own stroke', () => {
    const [rail, lane, road] = game.edges;
    const state = withState(game, (s) => {
      Object.assign(s.edges[0], { owner: 0, isRail: true });
      Object.assign(s.edges[1], { owner: 1, isMaritime: true });
      Object.assign(s.edges[2], { owner: 2 });
    });
    const { container } = drawPieces({ state });
    const kind = (id: string) => container.querySelector(`[data-edge="${id}"] [data-route]`)!.getAttribute('data-route');
    expect([kind(rail.id), kind(lane.id), kind(road.id)]).toEqual(['rail', 'maritime', 'road']);
    const band = container.querySelector(`[data-edge="${rail.id}"] [data-route] line`)!;
    expect([band.getAttribute('stroke-width'), band.getAttribute('opacity')]).toEqual(['8', '0.35']);
  });

  it.each([
    ['desert', 'oil', '🛢️'],
    ['sea', 'fish', '🐟'],
  ])('a %s tile with an %s overlay shows the badge and its number token', (terrain, overlay, emoji) => {
    const hex = game.hexes[0];
    const state = withState(game, (s) => Object.assign(s.hexes[0], { resource: terrain, overlay, number: 5 }));
    const { container } = drawPieces({ state });
    const tile = container.querySelector(`[data-hex="${hex.id}"]`)!;
    expect(tile.textContent).toContain(emoji);
    expect(tile.querySelector('[data-token="5"]')).toBeTruthy();
  });
});
