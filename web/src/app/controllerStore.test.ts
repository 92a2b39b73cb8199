import { beforeAll, describe, expect, it, vi } from 'vitest';
import { engine, loadEngine } from '../engine/engine';
import type { DbReply, MatchRecord, UserRecord } from '../db/DbClient';
import { ControllerStore, type ControllerStoreClient } from './controllerStore';
import { deriveScreen, mayActFor, type ControllerState } from './controllerState';
import type { RoomEventHandlers } from '../lan/roomEvents';
import type { LanLink } from './lanRoles';
import { moduleEngine, type Game } from './gameEngine';

const ann: UserRecord = {
  userid: 7,
  name: 'ann',
  first_name: 'Ann',
  last_name: 'Lee',
  stats: { gamesPlayed: 0, wins: 0, losses: 0, vsBots: 0, vsHumans: 0 },
  created_at: '2026-01-01T00:00:00.000Z',
  updated_at: '2026-01-01T00:00:00.000Z',
};

const players = [
  { name: 'Ann', isBot: false, brennixUserId: 7 },
  { name: 'Bot A', isBot: true },
  { name: 'Bot B', isBot: true },
];

function storeStub(overrides: Partial<ControllerStoreClient> = {}) {
  return {
    ensureDatabase: vi.fn(async (): Promise<DbReply> => ({ ok: true })),
    saveMatch: vi.fn(async (userid: number, save: { gameId: string; state: unknown; title?: string }) => ({
      game_id: save.gameId,
      userid,
      title: save.title ?? '',
      status: 'open',
      state: save.state,
      updated_at: '2026-02-02T00:00:00.000Z',
    })),
    listOpenMatches: vi.fn(async (): Promise<MatchRecord[]> => []),
    deleteMatch: vi.fn(async (): Promise<DbReply> => ({ ok: true })),
    recordFinishedMatch: vi.fn(async (): Promise<DbReply> => ({ ok: true, user: { ...ann, stats: { ...ann.stats, gamesPlayed: 1 } } })),
    loginOrCreateUser: vi.fn(async (): Promise<DbReply> => ({ ok: false, error: 'No guests here.' })),
    ...overrides,
  };
}

function controller(store = storeStub(), lan?: LanLink) {
  const c = new ControllerStore({ engine: moduleEngine, store, lan, randomId: () => 'match-1' });
  return { c, store };
}

function playing(store = storeStub()) {
  const { c } = controller(store);
  c.onLoggedIn(ann, 'pw');
  c.chooseMode('device');
  c.newGame();
  c.startGame(players, { radius: 2 });
  return c;
}

// A copy of the running game with these members, as the engine would hold it.
function finished(c: ControllerStore, winner: number): Game {
  return moduleEngine.withFields(c.getState().game!, { phase: 'gameover', winner });
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const live = () => engine().liveStates();

beforeAll(async () => {
  await loadEngine();
});

describe('the screen switch', () => {
  const base = controller().c.getState();
  const game = { state: { phase: 'build' } } as unknown as Game;
  const over = { state: { phase: 'gameover' } } as unknown as Game;
  const session = { ...ann, password: 'pw' };
  it.each<[string, Partial<ControllerState>]>([
    ['login', { mode: 'device', game }],
    ['mode', { session, game }],
    ['home', { session, mode: 'wifi' }],
    ['boardEditor', { session, mode: 'device', setupOpen: true, customBoardStep: { players: [], radius: 3, options: {} } }],
    ['setup', { session, mode: 'device', setupOpen: true }],
    ['gameOver', { session, mode: 'device', game: over }],
    ['play', { session, mode: 'device', game, setupOpen: true }],
  ])('shows %s', (screen, state) => {
    expect(deriveScreen({ ...base, ...state })).toBe(screen);
  });

  it('walks from log-in to a game and back home, keeping the mode', () => {
    const { c } = controller();
    c.onLoggedIn(ann, 'pw');
    c.chooseMode('device');
    c.newGame();
    expect(deriveScreen(c.getState())).toBe('setup');
    c.startGame(players, { radius: 2, boardMode: 'custom' });
    expect(deriveScreen(c.getState())).toBe('boardEditor');
    c.boardEditorBack();
    expect(deriveScreen(c.getState())).toBe('setup');
    c.startGame(players, { radius: 2 });
    expect(deriveScreen(c.getState())).toBe('play');
    c.leaveGame();
    expect(deriveScreen(c.getState())).toBe('home');
    c.backToModes();
    expect(deriveScreen(c.getState())).toBe('mode');
    c.logout();
    expect(deriveScreen(c.getState())).toBe('login');
  });
});

describe('starting, stamping and committing', () => {
  it('stamps a new game with its match id and the session player', () => {
    const c = playing();
    const state = c.getState().game!.state;
    expect(state.brennixMatchId).toBe('match-1');
    expect(state.brennixUserId).toBe(7);
    expect(state.players.map((p) => p.name)).toEqual(['Ann', 'Bot A', 'Bot B']);
  });

  it('falls back to a time-based match id without a random UUID', () => {
    const c = new ControllerStore({ engine: moduleEngine, store: storeStub(), randomId: () => undefined, now: () => 1234 });
    const stamped = c.stampMatch(moduleEngine.create(players, {}));
    expect(stamped.state.brennixMatchId).toBe('m-1234');
    expect(stamped.state.brennixUserId).toBeUndefined();
  });

  it('keeps the ids of a continued save and records it once under that id', async () => {
    const store = storeStub();
    const c = playing(store);
    const saved = { ...finished(c, 0).state, brennixMatchId: 'old-match', brennixUserId: 3 };
    c.leaveGame();
    c.continueSave({ game_id: 'old-match', userid: 7, title: 'Old', status: 'open', state: saved, updated_at: '' });
    expect(c.getState().game!.state.brennixMatchId).toBe('old-match');
    expect(c.getState().game!.state.brennixUserId).toBe(3);
    await settle();
    c.commitState(moduleEngine.withFields(c.getState().game!, { winner: 1 }));
    await settle();
    expect(store.recordFinishedMatch).toHaveBeenCalledTimes(1);
    expect(store.recordFinishedMatch).toHaveBeenCalledWith(7, 'old-match', {
      played: true,
      win: true,
      loss: false,
      vsBots: true,
      vsHumans: false,
    });
    expect(c.getState().session).toMatchObject({ password: 'pw', stats: { gamesPlayed: 1 } });
  });

  it('keeps the drawn state when the engine reports no change', () => {
    const c = playing();
    const before = c.getState().game!;
    c.dispatchAction('noSuchAction');
    expect(c.getState().game).toBe(before);
  });

  it('sends a guest action to the room without touching the mirror', async () => {
    const posted = async () => ({ ok: true as const });
    const base = 'http://127.0.0.1:17422';
    const token = 'g'.repeat(24);
    let handlers: RoomEventHandlers | undefined;
    const link: LanLink = {
      localBase: () => base,
      createLanRoom: vi.fn(posted),
      checkHostReachable: vi.fn(async () => ({ ok: true as const })),
      requestJoin: vi.fn(async () => ({ ok: true as const, guestToken: token, clientId: 'pending-2' })),
      postLobby: vi.fn(posted),
      postState: vi.fn(posted),
      postJoinResult: vi.fn(posted),
      postAction: vi.fn(posted),
      postClose: vi.fn(posted),
      subscribeRoomEvents: vi.fn((_base: string, _code: string, given: RoomEventHandlers) => {
        handlers = given;
        return () => {};
      }),
    };
    const { c } = controller(storeStub(), link);
    c.onLoggedIn(ann, 'pw');
    c.chooseMode('wifi');
    const joining = c.joinRoom({ base, code: 'ABCD' });
    await vi.waitFor(() => expect(handlers).toBeDefined());
    expect(link.subscribeRoomEvents).toHaveBeenCalledWith(base, 'ABCD', expect.objectContaining({ token, role: 'guest' }));
    handlers!.onEvent('join-result', { ok: true, guestToken: token, seatId: '1', room: { phase: 'play' } });
    await joining;
    const hosted = moduleEngine.create(players, {});
    handlers!.onEvent('state', { state: hosted.state });
    moduleEngine.release(hosted);
    const mirror = c.getState().game!;
    expect(c.getState().room).toMatchObject({ role: 'guest', code: 'ABCD', guestToken: token });
    expect(mirror.state.players.map((p) => p.name)).toEqual(['Ann', 'Bot A', 'Bot B']);

    c.dispatchAction('rollDice');
    const held = live();
    c.commitState(moduleEngine.withFields(mirror, { phase: 'gameover' }));
    expect(live()).toBe(held);
    expect(link.postAction).toHaveBeenCalledWith(base, 'ABCD', { token, name: 'rollDice', args: {} });
    expect(c.getState().game).toBe(mirror);
  });
});

describe('engine handles', () => {
  it('releases every game the controller drops, and the last one when disposed', async () => {
    const before = live();
    const c = playing();
    await c.saveGame('Friday', false);
    c.commitState(finished(c, 0));
    const save: MatchRecord = { game_id: 'g', userid: 7, title: 'Old', status: 'open', state: c.getState().game!.state, updated_at: '' };
    c.loadSave(save);
    c.leaveGame();
    expect(live()).toBe(before);
    c.continueSave(save);
    expect(live()).toBe(before + 1);
    c.dispose();
    expect(live()).toBe(before);
    expect(c.getState().game).toBeNull();
  });
});

describe('who this screen acts for', () => {
  const state = { players: [{ isBot: false }, { isBot: true }, { isBot: false }] } as unknown as Game['state'];
  it.each([
    [null, [true, false, true, false]],
    [1, [false, true, false, false]],
    [2, [false, false, true, false]],
  ])('with viewer %s', (viewer, expected) => {
    expect([0, 1, 2, 3].map((id) => mayActFor(state, viewer, id))).toEqual(expected);
  });
});

describe('the load dialog\'s saves', () => {
  it.each<[string, ControllerStoreClient['deleteMatch'], boolean]>([
    ['ok', async () => ({ ok: true }), true],
    ['a refusal', async () => ({ ok: false, error: 'not yours' }), false],
    ['a rejected call', async () => Promise.reject('database is locked'), false],
  ])('destroying answers the store\'s %s', async (_case, deleteMatch, ok) => {
    const store = storeStub({ deleteMatch: vi.fn(deleteMatch) });
    const c = playing(store);
    expect(await c.destroySave({ game_id: 'g-1' } as MatchRecord)).toBe(ok);
    expect(store.deleteMatch).toHaveBeenCalledWith(7, 'g-1');
  });

  it('lists the session\'s saves and rejects with nobody logged in', async () => {
    const store = storeStub({ listOpenMatches: vi.fn(async () => [{ title: 'Friday' } as MatchRecord]) });
    const c = playing(store);
    expect(await c.listSaves()).toEqual([{ title: 'Friday' }]);
    expect(store.listOpenMatches).toHaveBeenLastCalledWith(ann.userid);
    c.leaveGame();
    c.backToModes();
    c.logout();
    await expect(c.listSaves()).rejects.toThrow('Nobody is logged in.');
    expect(store.listOpenMatches).toHaveBeenCalledTimes(1);
    c.onLoggedIn({ ...ann, userid: 12, name: 'bo' }, 'pw');
    await c.listSaves();
    expect(store.listOpenMatches).toHaveBeenLastCalledWith(12);
  });
});

describe('saving', () => {
  it('names the running game only after the store kept it, through a new state', async () => {
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const store = storeStub();
    const save = store.saveMatch;
    store.saveMatch = vi.fn(async (userid, input) => {
      await gate;
      return save(userid, input);
    });
    const c = playing(store);
    const before = c.getState().game!;
    const saving = c.saveGame('  Friday  ', false);
    expect(c.getState().game).toBe(before);
    expect(before.state.brennixSaveName).toBeUndefined();
    release();
    expect(await saving).toBe(true);
    const [userid, body] = vi.mocked(store.saveMatch).mock.calls[0];
    expect([userid, body.gameId, body.title, (body.state as { brennixSaveName: string }).brennixSaveName]).toEqual([
      7,
      'match-1',
      'Friday',
      'Friday',
    ]);
    expect(c.getState().game).not.toBe(before);
    expect(c.getState().game!.state.brennixSaveName).toBe('Friday');
    expect(before.state.brennixSaveName).toBeUndefined();
    expect(c.getState().notice).toMatchObject({ tone: 'info', text: 'Saved “Friday”.' });
  });

  it.each([
    ['a rejected call', async () => Promise.reject('database is locked'), 'database is locked'],
    ['a refusal', async () => ({ ok: false, error: 'That game belongs to another player.' }), 'That game belongs to another player.'],
  ])('tells the player about %s and keeps the dialog open', async (_case, answer, reason) => {
    const store = storeStub({ saveMatch: vi.fn(answer) as ControllerStoreClient['saveMatch'] });
    const c = playing(store);
    await c.requestSave('quit');
    expect(await c.saveGame('Mine', true)).toBe(false);
    const state = c.getState();
    expect(state.notice).toEqual({ tone: 'error', text: `The game was not saved: ${reason}` });
    expect(state.saveDialog).toMatchObject({ kind: 'quit', error: `The game was not saved: ${reason}` });
    expect(state.game!.state.brennixSaveName).toBeUndefined();
    expect(deriveScreen(state)).toBe('play');
  });

  it('refuses a blank title without asking the store', async () => {
    const store = storeStub();
    const c = playing(store);
    expect(await c.saveGame('   ', false)).toBe(false);
    expect(store.saveMatch).not.toHaveBeenCalled();
  });

  it('saves a named game at once on Save, and offers its name on Quit', async () => {
    const store = storeStub({ listOpenMatches: vi.fn(async () => [{ title: 'Friday' } as MatchRecord]) });
    const c = playing(store);
    await c.saveGame('Friday', false);
    await c.requestSave('stay');
    expect(store.saveMatch).toHaveBeenCalledTimes(2);
    expect(c.getState().saveDialog).toBeNull();
    await c.requestSave('quit');
    expect(c.getState().saveDialog).toEqual({ kind: 'quit', name: 'Friday', saves: [{ title: 'Friday' }], error: '' });
    expect(await c.saveGame('Friday', true)).toBe(true);
    expect(deriveScreen(c.getState())).toBe('home');
  });

  it('leaves a finished game at once on Quit', () => {
    const c = playing();
    c.commitState(finished(c, 1));
    c.quit();
    expect(c.getState().saveDialog).toBeNull();
    expect(deriveScreen(c.getState())).toBe('home');
  });
});

describe('recording a finished game', () => {
  it('records the session seat once per match', async () => {
    const store = storeStub();
    const c = playing(store);
    c.commitState(finished(c, 0));
    await settle();
    c.commitState(moduleEngine.withFields(c.getState().game!, { winner: 2 }));
    await settle();
    expect(vi.mocked(store.recordFinishedMatch).mock.calls).toEqual([
      [7, 'match-1', { played: true, win: true, loss: false, vsBots: true, vsHumans: false }],
    ]);
  });

  it('shows a failed recording and records the match on a later try', async () => {
    let attempts = 0;
    const store = storeStub({
      recordFinishedMatch: vi.fn(async () => {
        attempts += 1;
        if (attempts === 1) throw 'disk I/O error';
        return { ok: true };
      }),
    });
    const c = playing(store);
    c.commitState(finished(c, 1));
    await settle();
    expect(c.getState().notice).toEqual({ tone: 'error', text: 'The result of this game was not recorded: disk I/O error' });
    c.dismissNotice();
    await settle();
    c.dismissNotice();
    await settle();
    expect(store.recordFinishedMatch).toHaveBeenCalledTimes(2);
    expect(c.getState().notice).toBeNull();
  });
});

describe('the notice bar', () => {
  const saved = { tone: 'info', text: 'Saved “Friday”.' };

  it.each<[string, (c: ControllerStore) => void]>([
    ['the player leaves the game', (c) => c.leaveGame()],
    ['the game ends', (c) => c.commitState(finished(c, 0))],
  ])('drops an information notice when %s', async (_case, leave) => {
    const c = playing();
    await c.saveGame('Friday', false);
    expect(c.getState().notice).toMatchObject(saved);
    leave(c);
    expect(c.getState().notice).toBeNull();
  });

  it('shows "Saved" of a save and quit on the home screen, until home is left', async () => {
    const c = playing();
    await c.requestSave('quit');
    expect(await c.saveGame('Friday', true)).toBe(true);
    expect(deriveScreen(c.getState())).toBe('home');
    expect(c.getState().notice).toMatchObject(saved);
    c.newGame();
    expect(deriveScreen(c.getState())).toBe('setup');
    expect(c.getState().notice).toBeNull();
  });

  it('keeps an error across screens until it is dismissed', async () => {
    const c = playing(storeStub({ saveMatch: vi.fn(async () => ({ ok: false, error: 'disk full' })) }));
    await c.saveGame('Friday', false);
    c.leaveGame();
    c.newGame();
    expect(deriveScreen(c.getState())).toBe('setup');
    expect(c.getState().notice).toMatchObject({ tone: 'error', text: 'The game was not saved: disk full' });
    c.dismissNotice();
    expect(c.getState().notice).toBeNull();
  });
});
