// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render } from '@testing-library/react';
import type { GameState, Unit } from '../engine/gameState';
import { BoardView, type BoardViewProps } from './BoardView';
import { BoardViewport } from './BoardViewport';
import { engineGame, fakeAsk, glowing, releaseOnGlow, withState } from './testSupport';

// How often each kind of board cell is drawn by its layer (whether or not
// the cell's own memo then skips it): a layer that skips draws none.
const drawn = vi.hoisted(() => new Map<string, number>());
vi.mock('./boardCells', async (importActual) => {
  const actual = await importActual<typeof import('./boardCells')>();
  const { createElement } = await import('react');
  const counted =
    <P extends object>(kind: string, Cell: React.ComponentType<P>) =>
    (props: P) => {
      drawn.set(kind, (drawn.get(kind) ?? 0) + 1);
      return createElement(Cell, props);
    };
  return {
    ...actual,
    TileCell: counted('tile', actual.TileCell),
    TileClip: counted('clip', actual.TileClip),
    HarborCell: counted('harbour', actual.HarborCell),
    SideCell: counted('side', actual.SideCell),
    CornerCell: counted('corner', actual.CornerCell),
  };
});

let game: GameState;
beforeAll(async () => {
  game = await engineGame();
});
afterEach(cleanup);

function draw(props: Partial<BoardViewProps> & { state: GameState }) {
  const handlers = { onVertexClick: vi.fn(), onEdgeClick: vi.fn(), onHexClick: vi.fn(), onUnitClick: vi.fn() };
  const view = render(
    <BoardViewport fitKey={0}>
      <BoardView mode={null} selectedUnit={null} ask={fakeAsk({})} {...handlers} {...props} />
    </BoardViewport>,
  );
  return { ...view, ...handlers };
}

const army = (id: string, owner: number, vertexId: string): Unit => ({ id, owner, kind: 'army', vertexId, edgeId: null, movedThisTurn: false });

describe('BoardView', () => {
  it('draws every tile with its terrain and the tokens of numbered land tiles', () => {
    const { container } = draw({ state: game });
    expect(container.querySelectorAll('[data-hex]')).toHaveLength(game.hexes.length);
    const numbered = game.hexes.filter((h) => h.number !== null && h.resource !== 'desert' && h.resource !== 'sea');
    expect(container.querySelectorAll('[data-token]')).toHaveLength(numbered.length);
    expect(container.querySelectorAll('[data-harbor]').length).toBe(game.vertices.filter((v) => v.port).length);
    expect(container.querySelectorAll('[data-bandit]')).toHaveLength(game.banditHex ? 1 : 0);
  });

  it('reports a release on a glowing corner and keeps other corners silent', () => {
    const legal = game.vertices[5].id;
    const { container, onVertexClick } = draw({ state: game, ask: fakeAsk({ legalTownSpots: () => [legal] }) });
    expect(glowing(container, 'corner')).toEqual([legal]);
    releaseOnGlow(container, 'corner', legal);
    expect(onVertexClick).toHaveBeenCalledExactlyOnceWith(legal);
  });

  it('shows the picked corner as a filled disc instead of its ring', () => {
    const legal = game.vertices[5].id;
    const { container } = draw({ state: game, setupPick: { kind: 'town', id: legal }, ask: fakeAsk({ legalTownSpots: () => [legal] }) });
    const corner = container.querySelector(`[data-vertex="${legal}"]`)!;
    expect(corner.querySelector('[data-picked]')).not.toBeNull();
    expect(glowing(container, 'corner')).toEqual([]);
  });

  it('makes tiles clickable only while the bandit or the pirate moves', () => {
    const bandit = withState(game, (s) => void (s.phase = 'bandit'));
    const { container, onHexClick } = draw({ state: bandit });
    fireEvent.pointerUp(container.querySelector('.brennix-hex-click')!);
    expect(onHexClick).toHaveBeenCalledWith(game.hexes[0].id);
    // The pointer floor would take the tiles' clicks.
    expect(container.querySelector('[data-layer="pointer-floor"]')).toBeNull();
    cleanup();
    const quiet = draw({ state: game }).container;
    expect(quiet.querySelector('.brennix-hex-click')).toBeNull();
    // Otherwise it lies under every piece, where the tiles would be found.
    const floor = quiet.querySelector('[data-layer="pointer-floor"]')!;
    expect(floor.parentElement!.firstElementChild).toBe(floor);
    expect(floor.getAttribute('visibility')).toBe('hidden');
  });

  it.each([
    ['a road placed', 'side'],
    ['the turn passed to the next player', null],
    ['a press and release on the board', null],
  ] as const)('redraws only the cells it changes: %s', (what, redrawn) => {
    const { container, getByTestId, rerender } = draw({ state: game });
    const props = { mode: null, selectedUnit: null, ask: fakeAsk({}), onVertexClick: vi.fn(), onEdgeClick: vi.fn(), onHexClick: vi.fn() };
    rerender(
      <BoardViewport fitKey={0}>
        <BoardView state={game} {...props} />
      </BoardViewport>,
    );
    drawn.clear();
    if (what === 'a road placed') {
      // As the program's states do, the new state shares every record the
      // action left alone.
      const road = game.edges.findIndex((e) => e.owner === null);
      const next = { ...game, edges: game.edges.map((e, i) => (i === road ? { ...e, owner: 0 } : e)) };
      rerender(
        <BoardViewport fitKey={0}>
          <BoardView state={next} {...props} />
        </BoardViewport>,
      );
      expect(container.querySelector(`[data-edge="${game.edges[road].id}"] [data-route]`)).not.toBeNull();
    } else if (what === 'the turn passed to the next player') {
      // The glows would take the next player's colour; no tile, clip,
      // harbour or piece changes.
      rerender(
        <BoardViewport fitKey={0}>
          <BoardView state={{ ...game, currentPlayer: (game.currentPlayer + 1) % game.players.length }} {...props} />
        </BoardViewport>,
      );
    } else {
      const floor = container.querySelector('[data-layer="pointer-floor"]')!;
      fireEvent.pointerDown(floor, { pointerType: 'mouse' });
      fireEvent.mouseDown(floor, { button: 0, clientX: 10, clientY: 10 });
      fireEvent.pointerUp(floor, { pointerType: 'mouse' });
      fireEvent.mouseUp(floor);
      expect(getByTestId('board-viewport').style.cursor).toBe('grab');
    }
    expect([...drawn.keys()]).toEqual(redrawn ? [redrawn] : []);
  });

  it('draws no bandit without the normal seven rule and no pirate without a sea module', () => {
    const quiet = withState(game, (s) => {
      s.sevenMode = 'tax_only';
      s.pirateHex = s.hexes[0].id;
    });
    const { container } = draw({ state: quiet });
    expect(container.querySelector('[data-bandit]')).toBeNull();
    expect(container.querySelector('[data-pirate]')).toBeNull();
  });

  it('hides fogged tiles, their tokens and their clicks', () => {
    const fogged = withState(game, (s) => {
      s.phase = 'bandit';
      s.fogOfWar = { enabled: true, fogTiles: true, fogEnemy: false, fogPorts: false };
    });
    const hidden = game.hexes[0].id;
    const { container } = draw({ state: fogged, ask: fakeAsk({ hiddenPlaces: () => ({ hexes: [hidden], vertices: [], edges: [] }) }) });
    const tile = container.querySelector(`[data-fogged="${hidden}"]`)!;
    expect(tile.textContent).toBe('?');
    expect(container.querySelector(`[data-hex="${hidden}"]`)).toBeNull();
    expect(container.querySelectorAll('.brennix-hex-click')).toHaveLength(game.hexes.length - 1);
  });

  it('a drag that pans and is released over a glowing corner builds nothing; a plain release does', () => {
    const legal = game.vertices[5].id;
    const { container, getByTestId, onVertexClick } = draw({ state: game, ask: fakeAsk({ legalTownSpots: () => [legal] }) });
    const frame = getByTestId('board-viewport');
    // The drag's grabbing cursor lies on a cover of its own, shown only
    // while the drag pans.
    const cover = getByTestId('board-drag-cover');
    const glow = container.querySelector('[data-layer="corner-glows"] [data-hit]')!;
    fireEvent.pointerDown(frame, { clientX: 100, clientY: 100 });
    fireEvent.mouseDown(frame, { button: 0, clientX: 100, clientY: 100 });
    fireEvent.mouseMove(frame, { buttons: 1, clientX: 140, clientY: 120 });
    expect(cover.style.display).toBe('block');
    releaseOnGlow(container, 'corner', legal);
    fireEvent.mouseUp(frame);
    expect(onVertexClick).not.toHaveBeenCalled();
    expect(cover.style.display).toBe('none');

    fireEvent.pointerDown(glow);
    fireEvent.mouseDown(glow, { button: 0, clientX: 140, clientY: 120 });
    fireEvent.mouseMove(frame, { buttons: 1, clientX: 141, clientY: 121 });
    expect(cover.style.display).toBe('none');
    releaseOnGlow(container, 'corner', legal);
    fireEvent.mouseUp(frame);
    expect(onVertexClick).toHaveBeenCalledWith(legal);
    expect(frame.style.cursor).toBe('grab');
  });

  it('leaves the ground untouched and hides the glows, their drawing kept, when a town takes every glow away', () => {
    const corners = game.vertices.map((v) => v.id);
    const props = { mode: null, selectedUnit: null, onVertexClick: vi.fn(), onEdgeClick: vi.fn(), onHexClick: vi.fn() };
    const everyCorner = fakeAsk({ legalTownSpots: () => corners });
    const { container, rerender } = render(<BoardView state={game} ask={everyCorner} {...props} />);
    const ground = container.querySelector('.brennix-board-ground')!;
    const glows = container.querySelector<SVGGElement>('[data-layer="corner-glows"]')!.ownerSVGElement!;
    expect(ground.querySelectorAll('[data-hex]')).toHaveLength(game.hexes.length);
    expect(container.querySelectorAll('svg:not(.brennix-board-ground) :is([data-hex], [data-harbor])')).toHaveLength(0);
    const watch = new MutationObserver(() => {});
    watch.observe(ground, { subtree: true, childList: true, attributes: true, characterData: true });
    const drawing = () => [...glows.querySelectorAll('path')].map((path) => [path, path.getAttribute('d'), path.getAttribute('stroke')]);
    const lit = drawing();
    expect(lit.length).toBeGreaterThan(0);

    // Every glow goes, a town stands away from the harbours: a set-up town
    // confirmed.
    const spot = game.vertices.findIndex((v) => !v.port);
    const placed = withState(game, (s) => Object.assign(s.vertices[spot], { owner: 0, type: 'town' }));
    rerender(<BoardView state={placed} ask={fakeAsk({})} {...props} />);
    expect(container.querySelector(`[data-vertex="${game.vertices[spot].id}"] [data-building="town"]`)).not.toBeNull();
    expect(watch.takeRecords()).toHaveLength(0);
    expect(glows.hasAttribute('data-dark')).toBe(true);
    expect(drawing()).toEqual(lit);
    expect(glowing(container, 'corner')).toEqual([]);
    fireEvent.pointerUp(glows.querySelector('[data-hit]')!, { clientX: game.vertices[3].x, clientY: game.vertices[3].y });
    expect(props.onVertexClick).not.toHaveBeenCalled();

    // Lit again: shown, naming its spots, and a release reports the one under it.
    const others = corners.filter((id) => id !== placed.vertices[spot].id);
    rerender(<BoardView state={placed} ask={fakeAsk({ legalTownSpots: () => others })} {...props} />);
    expect(glows.hasAttribute('data-dark')).toBe(false);
    expect(glowing(container, 'corner')).toEqual(others);
    releaseOnGlow(container, 'corner', others[0]);
    expect(props.onVertexClick).toHaveBeenCalledWith(others[0]);
  });

  it('puts a selectable unit above the hit circle of the highlighted corner it stands on', () => {
    const spot = game.vertices[5].id;
    const state = withState(game, (s) => {
      s.phase = 'build';
      s.currentPlayer = 0;
      s.units = [army('mine', 0, spot), army('theirs', 1, game.vertices[8].id)];
    });
    const { container, onUnitClick } = draw({
      state,
      mode: 'unit_move',
      selectedUnit: 'mine',
      ask: fakeAsk({ legalUnitMoves: () => ({ vertices: [spot], edges: [] }) }),
    });
    const hit = container.querySelector('[data-layer="corner-glows"] [data-hit]')!;
    const unit = container.querySelector('[data-unit="mine"]')!;
    expect(hit.compareDocumentPosition(unit) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    fireEvent.pointerUp(unit.querySelector('circle')!);
    expect(onUnitClick).toHaveBeenCalledWith('mine');
    expect(container.querySelector('[data-unit="theirs"]')!.getAttribute('style')).toContain('pointer-events: none');
  });
});

describe('BoardViewport', () => {
  it.each([
    [100, 0.85],
    [-100, 1.15],
  ])('a wheel step of %i at scale 1 gives %s', (deltaY, scale) => {
    const { getByTestId } = render(<BoardViewport fitKey={0}>content</BoardViewport>);
    fireEvent.wheel(getByTestId('board-viewport'), { deltaY });
    expect(Number(getByTestId('board-viewport').dataset.scale)).toBeCloseTo(scale);
  });

  it('keeps the scale between 0.12 and 4 and resets it when the fit key changes', () => {
    const { getByTestId, rerender } = render(<BoardViewport fitKey={0}>content</BoardViewport>);
    const frame = getByTestId('board-viewport');
    for (let i = 0; i < 60; i++) fireEvent.wheel(frame, { deltaY: 500 });
    expect(Number(frame.dataset.scale)).toBe(0.12);
    for (let i = 0; i < 60; i++) fireEvent.wheel(frame, { deltaY: -500 });
    expect(Number(frame.dataset.scale)).toBe(4);
    rerender(<BoardViewport fitKey={1}>content</BoardViewport>);
    expect(Number(frame.dataset.scale)).toBe(1);
  });

  it('does not pan from a press on a button, and pans only past 3 px', () => {
    const { getByTestId, getByText } = render(
      <BoardViewport fitKey={0}>
        <button type="button">control</button>
      </BoardViewport>,
    );
    const frame = getByTestId('board-viewport');
    const inner = frame.firstElementChild as HTMLElement;
    fireEvent.mouseDown(getByText('control'), { button: 0, clientX: 0, clientY: 0 });
    fireEvent.mouseMove(frame, { buttons: 1, clientX: 50, clientY: 0 });
    expect(inner.style.transform).toBe('translate(0px, 0px) scale(1)');
    fireEvent.mouseUp(frame);
    fireEvent.mouseDown(frame, { button: 0, clientX: 0, clientY: 0 });
    fireEvent.mouseMove(frame, { buttons: 1, clientX: 2, clientY: 0 });
    expect(inner.style.transform).toBe('translate(0px, 0px) scale(1)');
    fireEvent.mouseMove(frame, { buttons: 1, clientX: 3, clientY: 0 });
    expect(inner.style.transform).toBe('translate(3px, 0px) scale(1)');
  });

  it('ends a drag whose release it never heard at the next move with the button up', () => {
    const { getByTestId } = render(
      <BoardViewport fitKey={0}>
        <span>board</span>
      </BoardViewport>,
    );
    const frame = getByTestId('board-viewport');
    const inner = frame.firstElementChild as HTMLElement;
    // A click whose release went to an element the click itself removed.
    fireEvent.mouseDown(frame, { button: 0, clientX: 0, clientY: 0 });
    fireEvent.mouseMove(frame, { buttons: 0, clientX: 80, clientY: 40 });
    fireEvent.mouseMove(frame, { buttons: 0, clientX: 120, clientY: 60 });
    expect(inner.style.transform).toBe('translate(0px, 0px) scale(1)');
  });

  it('changes no style the content inherits and redraws nothing on a press and release', () => {
    let renders = 0;
    const Content = () => {
      renders += 1;
      return <span>board</span>;
    };
    const { getByTestId, getByText } = render(
      <>
        <button type="button">elsewhere</button>
        <BoardViewport fitKey={0}>
          <Content />
        </BoardViewport>
      </>,
    );
    getByText('elsewhere').focus();
    const frame = getByTestId('board-viewport');
    const inner = frame.firstElementChild as HTMLElement;
    const styles = () => [frame.getAttribute('style'), inner.getAttribute('style')];
    const before = styles();
    const content = getByText('board');
    fireEvent.pointerDown(content, { pointerType: 'mouse' });
    fireEvent.mouseDown(content, { button: 0, clientX: 10, clientY: 10 });
    expect(styles()).toEqual(before);
    fireEvent.pointerUp(content, { pointerType: 'mouse' });
    fireEvent.mouseUp(content);
    expect(styles()).toEqual(before);
    expect(renders).toBe(1);
    // As a press on anything that takes no focus, it takes the focus away.
    expect(document.activeElement).toBe(document.body);
    expect(frame.style.cursor).toBe('grab');
    expect(getByTestId('board-drag-cover').style.display).toBe('none');
  });
});
