// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { Query } from '../../engine/askEngine';
import type { GameState } from '../../engine/gameState';
import { moduleEngine } from '../gameEngine';
import { engineGame, fakeAsk, releaseOnGlow, withState } from '../../board/testSupport';
import { GameOverScreen } from './GameOverScreen';
import { HINT_MS, PlayScreen, type PlayScreenProps } from './PlayScreen';
import { HINTS } from './boardInput';
import { buildStamp } from '../constants';
import { LOG_ROOM_BOTTOM, LOG_ROOM_RIGHT } from './GameLogWindow';
import { DEFAULT_LAYOUT, LAYOUT_KEY } from './playPrefs';

let game: GameState;
beforeAll(async () => {
  game = await engineGame();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const humans = (state: GameState) => (id: number) => !state.players[id]?.isBot;

function show(state: GameState, over: Partial<PlayScreenProps> = {}) {
  const onAction = vi.fn();
  render(<PlayScreen state={state} viewerPlayerId={null} mayActFor={humans(state)} onAction={onAction} sessionName="Ann" {...over} />);
  return onAction;
}

describe('PlayScreen', () => {
  it('shows the header, the board and the turn panel of a new game on this device', () => {
    const state = withState(game, (s) => void (s.currentPlayer = 0));
    show(state);
    expect(screen.getByTestId('build-stamp').textContent).toBe(buildStamp);
    expect(screen.getByText("Brenni's (base)")).toBeTruthy();
    expect(screen.getByText('This device')).toBeTruthy();
    expect(screen.getByTestId('board')).toBeTruthy();
    expect(screen.getByTestId('prompt').textContent).toBe(state.message);
  });

  it('sets up a town in two steps: pick on the board, then confirm', () => {
    const state = withState(game, (s) => Object.assign(s, { currentPlayer: 0, phase: 'setup_town' }));
    const spot = game.vertices[7].id;
    const onAction = show(state, { ask: fakeAsk({ legalTownSpots: () => [spot], canPlaceTown: (_p: number, v: string) => v === spot }) });
    releaseOnGlow(document, 'corner', spot);
    expect(onAction).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Confirm town' }));
    expect(onAction).toHaveBeenCalledExactlyOnceWith('placeTown', { vertexId: spot });
  });

  it('shows a refused bandit move as a hint that fades after 3.2 s', () => {
    vi.useFakeTimers();
    const state = withState(game, (s) => Object.assign(s, { currentPlayer: 0, phase: 'bandit' }));
    const onAction = show(state);
    fireEvent.pointerUp(document.querySelector(`[data-hex="${game.banditHex}"] polygon`)!);
    expect(screen.getByText(HINTS.banditStay)).toBeTruthy();
    expect(onAction).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(HINT_MS));
    expect(screen.queryByText(HINTS.banditStay)).toBeNull();
  });

  it('gives a LAN viewer no panel and no board input when it is not its turn, but still its trade answer', () => {
    const state = withState(game, (s) => {
      s.currentPlayer = 0;
      s.phase = 'build';
      s.players[1].isBot = false;
      s.players[1].resources = { ore: 1 };
      s.pendingTrade = { proposer: 0, give: { wood: 1 }, get: { ore: 1 }, responders: [1, 2], currentResponder: 0 };
    });
    const onAction = show(state, { viewerPlayerId: 1, mayActFor: (id) => id === 1, playMode: 'wifi', ask: fakeAsk({ canPlaceTown: () => true }) });
    expect(screen.queryByTestId('action-panel')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Accept' }));
    expect(onAction).toHaveBeenCalledWith('respondTrade', { accept: true });
    expect(screen.getByTestId('floating-players')).toBeTruthy();
  });

  it.each([
    ['columns', { columnOrder: 'pba' }, 'actions-pane'],
    ['the board on top', { arrangement: 'boardTop', panelOrder: 'ap' }, 'players-pane'],
  ])('keeps the pane under the open log window clear of it (%s)', (_, layout, paneId) => {
    window.localStorage.setItem(LAYOUT_KEY, JSON.stringify({ ...DEFAULT_LAYOUT, ...layout }));
    const state = withState(game, (s) => Object.assign(s, { currentPlayer: 0, phase: 'build' }));
    show(state, { ask: fakeAsk({}) });
    const pane = screen.getByTestId(paneId);
    const room = () => pane.style.paddingBottom || pane.style.paddingRight || (pane.lastElementChild as HTMLElement).style.minHeight;
    expect(room()).toBe('');
    fireEvent.click(screen.getByRole('button', { name: '📜 Log' }));
    expect(screen.getByTestId('game-log')).toBeTruthy();
    expect(room()).toBe(paneId === 'actions-pane' ? LOG_ROOM_BOTTOM : LOG_ROOM_RIGHT);
    window.localStorage.clear();
  });

  it.each([
    ['the trades switch', false, (s: GameState): GameState => ({ ...s, autoDeclineTrades: !s.autoDeclineTrades })],
    ['the save’s name', false, (s: GameState): GameState => ({ ...s, brennixSaveName: 'Evening game' })],
    ['a corner', true, (s: GameState): GameState => ({ ...s, vertices: s.vertices.map((v, i) => (i === 0 ? { ...v, owner: 1, type: 'town' } : v)) })],
  ])('after a new state that changes %s, asks the engine for the board again: %s', (_, asksAgain, change) => {
    const state = withState(game, (s) => Object.assign(s, { currentPlayer: 0, phase: 'setup_town' }));
    const spot = game.vertices[7].id;
    const asked: Query[] = [];
    const ask = fakeAsk({ legalTownSpots: () => [spot], canPlaceTown: (_p: number, v: string) => v === spot }, asked);
    const onAction = vi.fn();
    const screenFor = (shown: GameState) => (
      <PlayScreen state={shown} viewerPlayerId={null} mayActFor={humans(shown)} onAction={onAction} sessionName="Ann" ask={ask} />
    );
    const view = render(screenFor(state));
    asked.length = 0;
    const next = change(state);
    view.rerender(screenFor(next));
    expect(asked.some(([name]) => name === 'legalTownSpots')).toBe(asksAgain);
    expect(screen.getByRole('button', { name: /Trades|Auto-decline/ }).textContent).toContain(next.autoDeclineTrades ? 'Auto-decline' : 'Trades');
    // The board and the panel, drawn before, act on the new state.
    releaseOnGlow(document, 'corner', spot);
    fireEvent.click(screen.getByRole('button', { name: 'Confirm town' }));
    expect(onAction).toHaveBeenCalledExactlyOnceWith('placeTown', { vertexId: spot });
  });

  it('asks the first player in the discard queue for the amount owed', () => {
    const state = withState(game, (s) => {
      s.phase = 'discard';
      s.discardQueue = [0];
      s.discardAmounts = { '0': 4 };
      s.players[0].resources = { wood: 8 };
    });
    show(state);
    expect(screen.getByText(`${state.players[0].name}, discard 4 cards`)).toBeTruthy();
  });
});

describe('GameOverScreen', () => {
  const over = (change: (s: GameState) => void) =>
    withState(game, (s) => {
      s.phase = 'gameover';
      s.winner = 1;
      change(s);
    });

  it('names the winner and the points reached', () => {
    render(<GameOverScreen state={over(() => {})} onPlayAgain={vi.fn()} />);
    expect(screen.getByText(`${game.players[1].name} wins!`)).toBeTruthy();
    expect(screen.getByText(`Reached 0 VP (target ${game.vpTarget})`)).toBeTruthy();
  });

  it('lists how the points were made', () => {
    const state = over((s) => {
      for (const v of s.vertices.slice(0, 2)) Object.assign(v, { owner: 1, type: 'town' });
    });
    render(<GameOverScreen state={state} onPlayAgain={vi.fn()} />);
    expect(screen.getByText('How the points were made')).toBeTruthy();
    expect(screen.getByText('2 VP')).toBeTruthy();
  });

  // The engine's own end of a conquest: Bob keeps the only town, the others retire.
  const conquered = () => {
    const state = withState(game, (s) => {
      s.phase = 'build';
      Object.assign(s.vertices[0], { owner: 1, type: 'town' });
    });
    // Any action the engine takes ends a game that is already decided.
    const loaded = moduleEngine.load(state)!;
    const ended = moduleEngine.applyAction(loaded, 'endTurn', {});
    const result = ended.state;
    moduleEngine.release(ended);
    if (ended !== loaded) moduleEngine.release(loaded);
    return result;
  };

  it.each([
    ['as the engine ends it', (s: GameState) => s],
    ['from the log line alone', (s: GameState): GameState => ({ ...s, endReason: null })],
  ])('calls a conquest a conquest whatever the points (%s)', (_, shown) => {
    const state = conquered();
    expect([state.winner, state.endReason]).toEqual([1, 'conquest']);
    render(<GameOverScreen state={shown(state)} onPlayAgain={vi.fn()} />);
    expect(screen.getByText('Victory by conquest — last player with towns')).toBeTruthy();
  });

  it('says when the leader won because nobody could gain a point', () => {
    render(<GameOverScreen state={over((s) => void (s.endReason = 'stalemate'))} onPlayAgain={vi.fn()} />);
    expect(screen.getByText('Nobody could gain another point — the leader wins with 0 VP')).toBeTruthy();
  });

  it('falls back to "A player" without a winner and leaves on Play Again', () => {
    const onPlayAgain = vi.fn();
    render(<GameOverScreen state={over((s) => void (s.winner = null))} onPlayAgain={onPlayAgain} />);
    expect(screen.getByText('A player wins!')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Play Again' }));
    expect(onPlayAgain).toHaveBeenCalled();
  });
});
