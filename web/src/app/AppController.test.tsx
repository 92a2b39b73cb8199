// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { askAt } from '../engine/askEngine';
import { engine } from '../engine/engine';
import type { GameState } from '../engine/gameState';
import type { DbReply, MatchRecord } from '../db/DbClient';
import { ann } from './testUsers';
import { AppController } from './AppController';
import { ControllerStore, type ControllerStoreClient } from './controllerStore';
import { deriveScreen } from './controllerState';
import { moduleEngine, type Game } from './gameEngine';
import { loadLaterParts } from './laterParts';
import { glowing, releaseOnGlow } from '../board/testSupport';

await loadLaterParts();

// A store that keeps what it is given, as the real one would.
function storeStub() {
  const saves: MatchRecord[] = [];
  return {
    saves,
    ensureDatabase: vi.fn(async (): Promise<DbReply> => ({ ok: true })),
    saveMatch: vi.fn(async (userid: number, save: { gameId: string; state: unknown; title?: string }) => {
      const record: MatchRecord = { game_id: save.gameId, userid, title: save.title ?? '', status: 'open', state: save.state, updated_at: 'now' };
      saves.splice(0, saves.length, ...saves.filter((s) => s.game_id !== save.gameId), record);
      return record;
    }),
    listOpenMatches: vi.fn(async (): Promise<MatchRecord[]> => [...saves]),
    deleteMatch: vi.fn(async (): Promise<DbReply> => ({ ok: true })),
    recordFinishedMatch: vi.fn(async (): Promise<DbReply> => ({ ok: true })),
    loginOrCreateUser: vi.fn(async (): Promise<DbReply> => ({ ok: false, error: 'No guests here.' })),
  } satisfies ControllerStoreClient & { saves: MatchRecord[] };
}

const live = () => engine().liveStates();
const press = (name: string | RegExp) => fireEvent.click(screen.getByRole('button', { name }));
const settle = () => act(async () => new Promise((resolve) => setTimeout(resolve, 0)));
const slide = (name: string, value: number) => fireEvent.change(screen.getByRole('slider', { name }), { target: { value: String(value) } });

// The app on the set-up screen of a logged-in player on this device.
function openSetup() {
  engine().seedRandom(11);
  const store = storeStub();
  const controller = new ControllerStore({ engine: moduleEngine, store, randomId: () => 'match-1' });
  controller.onLoggedIn(ann, 'pw');
  controller.chooseMode('device');
  controller.newGame();
  const view = render(<AppController controller={controller} />);
  const game = (): Game => controller.getState().game!;
  return { controller, view, game, store };
}

function startFromSetup(size: RegExp, humans: number, bots: number, target: number) {
  press(size);
  slide('Human players', humans);
  slide('Bot players', bots);
  const points = screen.getByRole('spinbutton', { name: 'Points to win' });
  fireEvent.change(points, { target: { value: String(target) } });
  fireEvent.blur(points);
  press('Start Game');
}

afterEach(() => cleanup());

describe('the play screen in the app', () => {
  it.each([
    [/^Small\s*19$/, 2, 1, 5, 19],
    [/^Large\s*61$/, 1, 4, 12, 61],
  ])('shows the game started from the set-up choices %s, %i humans and %i bots, to %i VP', (size, humans, bots, target, hexes) => {
    const { game } = openSetup();
    startFromSetup(size, humans, bots, target);
    expect(screen.getByTestId('play-screen')).toBeTruthy();
    expect(document.querySelectorAll('[data-layer="tiles"] [data-hex]')).toHaveLength(hexes);
    expect(document.querySelectorAll('[data-testid^="player-card-"]')).toHaveLength(humans + bots);
    expect(screen.getByText(`to ${target} VP`)).toBeTruthy();
    expect(screen.getByText('This device')).toBeTruthy();
    expect(game().state.players.filter((p) => p.isBot)).toHaveLength(bots);
  });

  it('offers the turn panel only for a player of this device, not for a bot', () => {
    const { controller, game } = openSetup();
    startFromSetup(/^Small\s*19$/, 1, 2, 10);
    const turn = (state: GameState) => state.players[state.currentPlayer];
    expect(screen.queryByTestId('action-panel') !== null).toBe(!turn(game().state).isBot);
    const bot = game().state.players.find((p) => p.isBot)!;
    act(() => controller.commitState(moduleEngine.withFields(game(), { currentPlayer: bot.id })));
    expect(screen.queryByTestId('action-panel')).toBeNull();
  });

  it('sends a confirmed set-up pick through dispatchAction to the engine', () => {
    const { controller, game } = openSetup();
    const dispatch = vi.spyOn(controller, 'dispatchAction');
    startFromSetup(/^Small\s*19$/, 3, 0, 10);
    const player = game().state.currentPlayer;
    releaseOnGlow(document, 'corner', glowing(document, 'corner')[0]);
    press('Confirm town');
    const [type, payload] = dispatch.mock.lastCall as [string, { vertexId: string }];
    expect(type).toBe('placeTown');
    const state = game().state;
    expect(state.vertices.find((v) => v.id === payload.vertexId)).toMatchObject({ owner: player, type: 'town' });
    expect(state.phase).toBe('setup_road');
    expect(screen.queryByRole('button', { name: 'Confirm town' })).toBeNull();
  });
});

describe('the play screen\'s windows in the app', () => {
  it('saves from the header, loads the save back and quits through the leaving dialog', async () => {
    const { controller, game, store } = openSetup();
    startFromSetup(/^Small\s*19$/, 1, 2, 10);
    press('Save');
    await settle();
    expect(screen.getByText('Name this save')).toBeTruthy();
    fireEvent.change(screen.getByRole('textbox', { name: 'Saved game name' }), { target: { value: 'Friday' } });
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Save' }));
    await settle();
    expect(store.saveMatch).toHaveBeenCalledWith(7, expect.objectContaining({ gameId: 'match-1', title: 'Friday' }));
    expect(screen.queryByText('Name this save')).toBeNull();
    expect(screen.getByText('“Friday”')).toBeTruthy();

    const saved = game();
    press('Load');
    await settle();
    fireEvent.click(screen.getByRole('button', { name: /^Friday/ }));
    expect(game()).not.toBe(saved);
    expect(game().state.brennixSaveName).toBe('Friday');
    expect(screen.queryByText('Load game')).toBeNull();

    press('Quit');
    await settle();
    expect(screen.getByText('Save before leaving?')).toBeTruthy();
    expect((screen.getByRole('textbox', { name: 'Saved game name' }) as HTMLInputElement).value).toBe('Friday');
    press('Quit without saving');
    expect(deriveScreen(controller.getState())).toBe('home');
  });

  it('replaces the play screen with the game-over screen, whose Play Again leaves', async () => {
    const { controller, game, store } = openSetup();
    startFromSetup(/^Small\s*19$/, 1, 2, 10);
    const me = game().state.players.find((p) => !p.isBot)!;
    act(() => controller.commitState(moduleEngine.withFields(game(), { phase: 'gameover', winner: me.id })));
    expect(screen.queryByTestId('play-screen')).toBeNull();
    expect(me.name).toBe('You');
    expect(screen.getByText('You win!')).toBeTruthy();
    await settle();
    expect(store.recordFinishedMatch).toHaveBeenCalledOnce();
    press('Play Again');
    expect(deriveScreen(controller.getState())).toBe('home');
  });
});

// Chooses a legal step for whoever must act, asking the engine on the
// game's own handle; null when the game needs something not covered here.
function nextStep(game: Game): [string, Record<string, unknown>] | null {
  const s = game.state;
  const p = s.currentPlayer;
  switch (s.phase) {
    case 'setup_town': {
      const v = s.vertices.find((x) => askAt(game.handle, [['canPlaceTown', p, x.id, true]])[0]);
      return v ? ['placeTown', { vertexId: v.id }] : null;
    }
    case 'setup_road': {
      const e = s.edges.find((x) => askAt(game.handle, [['canPlaceRoad', p, x.id, s.setupLastTown ?? null]])[0]);
      return e ? ['placeRoad', { edgeId: e.id }] : null;
    }
    case 'roll':
      return ['rollDice', {}];
    case 'build':
      return ['endTurn', {}];
    case 'bandit': {
      const hex = s.hexes.find((h) => h.resource !== 'sea' && h.id !== s.banditHex);
      return hex ? ['moveBandit', { hexId: hex.id }] : null;
    }
    case 'bandit_steal':
      return ['chooseBanditTarget', { targetId: 'skip' }];
    case 'discard': {
      const who = s.discardQueue[0];
      let owed = s.discardAmounts?.[String(who)] ?? 0;
      const resources: Record<string, number> = {};
      for (const [name, held] of Object.entries(s.players[who].resources)) {
        const n = Math.min(held ?? 0, owed);
        if (n > 0) resources[name] = n;
        owed -= n;
      }
      return ['discardCards', { playerId: who, resources }];
    }
    default:
      return null;
  }
}

describe('engine handles', () => {
  it('stay one per running game across a long game on screen, and none after the app is gone', () => {
    const before = live();
    const { controller, view, game } = openSetup();
    startFromSetup(/^Medium\s*37$/, 3, 0, 10);
    expect(live()).toBe(before + 1);

    // A refused action keeps the game and its handle as they were.
    const held = game();
    act(() => controller.dispatchAction('placeTown', { vertexId: 'nowhere' }));
    expect(game()).toBe(held);
    expect(live()).toBe(before + 1);

    let commits = 0;
    for (let i = 0; i < 60; i += 1) {
      const step = nextStep(game());
      if (!step) break;
      const revision = game().revision;
      act(() => controller.dispatchAction(...step));
      if (game().revision !== revision) commits += 1;
      expect(live()).toBe(before + 1);
    }
    expect(commits).toBeGreaterThan(20);
    expect(game().state.phase).not.toMatch(/^setup_/);

    view.unmount();
    expect(live()).toBe(before);
  });
});
