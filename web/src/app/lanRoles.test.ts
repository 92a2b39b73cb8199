// The host and guest roles of two controllers in one room of a real LAN
// service on loopback.
import { isDeepStrictEqual } from 'node:util';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { DbReply, MatchRecord, NewUserFields, UserRecord } from '../db/DbClient';
import { loadEngine } from '../engine/engine';
import type { GameState } from '../engine/gameState';
import { lanUrl } from '../lan/addresses';
import { postJson } from '../lan/http';
import type { RoomEventName } from '../lan/roomEvents';
import { startLanTestServer, until, type LanTestServer } from '../lan/lanTestServer';
import { buildPlayerEntries } from '../setup/buildPlayerEntries';
import { initialChoices } from '../setup/setupChoices';
import { ControllerStore, type ControllerStoreClient } from './controllerStore';
import { viewerPlayer } from './controllerState';
import { FakeClock } from '../platform/fakeClock';
import { moduleEngine } from './gameEngine';
import { JOIN_REQUEST_HOLD_MS, JOIN_WAIT_MS, lanClientLink, LAN_TEXTS, stoppedWaiting, type LanLink } from './lanRoles';

let server: LanTestServer;

beforeAll(async () => {
  await loadEngine();
  server = await startLanTestServer({ heldGraces: true });
});
afterAll(() => server?.stop());

const running: ControllerStore[] = [];
afterEach(() => {
  for (const c of running.splice(0)) c.dispose();
});

function user(userid: number, name: string): UserRecord {
  return {
    userid,
    name,
    first_name: name,
    last_name: 'Test',
    stats: { gamesPlayed: 0, wins: 0, losses: 0, vsBots: 0, vsHumans: 0 },
    created_at: '',
    updated_at: '',
  };
}

const ann = user(1, 'ann');

// The host's own store: accounts by name, checked by password; a new name
// becomes a new account.
function hostStore(known: UserRecord[] = []): ControllerStoreClient {
  const accounts = new Map<string, { password: string; user: UserRecord }>([['ann', { password: 'pw', user: ann }]]);
  for (const account of known) accounts.set(account.name, { password: 'secret', user: account });
  return {
    ensureDatabase: async () => ({ ok: true }),
    saveMatch: async () => ({ ok: true }),
    listOpenMatches: async () => [],
    deleteMatch: async () => ({ ok: true }),
    recordFinishedMatch: async () => ({ ok: true }),
    loginOrCreateUser: async ({ name, password }: NewUserFields): Promise<DbReply> => {
      const known = accounts.get(name);
      if (known && known.password !== password) return { ok: false, error: 'Wrong password.' };
      if (!known) accounts.set(name, { password, user: user(100 + accounts.size, name) });
      return { ok: true, user: { ...accounts.get(name)!.user, password } as UserRecord };
    },
  };
}

// Every event a controller's stream delivers, kept for the test to read.
interface Watched {
  link: LanLink;
  events: [RoomEventName, unknown][];
}

function watchedLink(): Watched {
  const events: [RoomEventName, unknown][] = [];
  const link: LanLink = {
    ...lanClientLink,
    localBase: () => server.base,
    createLanRoom: (room) => postJson(lanUrl(server.base, '/rooms'), room),
    subscribeRoomEvents: (base, code, handlers) =>
      lanClientLink.subscribeRoomEvents(base, code, {
        ...handlers,
        onEvent: (name, data, text) => {
          events.push([name, data]);
          handlers.onEvent(name, data, text);
        },
      }),
  };
  return { link, events };
}

function controller(who: UserRecord, password: string, store: ControllerStoreClient = hostStore()) {
  const clock = new FakeClock();
  const watched = watchedLink();
  const c = new ControllerStore({ engine: moduleEngine, store, lan: watched.link, clock, joinLink: () => null, randomId: () => `m-${who.name}` });
  running.push(c);
  c.onLoggedIn(who, password);
  c.chooseMode('wifi');
  return { c, clock, ...watched };
}

async function hostNewRoom() {
  const host = controller(ann, 'pw');
  await host.c.hostRoom('  Friday  ');
  await until(() => host.events.some(([name]) => name === 'hello'), 'the host stream');
  return host;
}

async function askToJoin(host: ReturnType<typeof controller>, who: UserRecord, password = 'secret') {
  const guest = controller(who, password);
  const joining = guest.c.joinRoom({ base: server.base, code: host.c.getState().room!.code });
  await until(() => host.c.getState().joinRequest?.name === who.name, `${who.name}'s join request`);
  // The host may hear the request before the guest has read its own answer.
  await until(() => guest.c.getState().room?.role === 'guest', `${who.name} waiting for the host`);
  return { ...guest, joining };
}

async function seatGuest(host: ReturnType<typeof controller>, who: UserRecord) {
  const guest = await askToJoin(host, who);
  await host.c.answerJoinRequest(true);
  await guest.joining;
  return guest;
}

function startFromSeats(host: ReturnType<typeof controller>, options: Record<string, unknown> = { radius: 2, vpTarget: 10 }) {
  const seats = host.c.getState().room!.seats;
  host.c.syncLobby({ options, seats });
  host.c.startGame(buildPlayerEntries(initialChoices(), seats), options);
}

const stateOf = (c: ControllerStore) => c.getState().game?.state;
// Equal documents, whatever the order of their members. The relay writes
// numbers again, so corner positions may differ in their last digits.
const rounded = (value: unknown): unknown =>
  typeof value === 'number'
    ? Number(value.toPrecision(12))
    : Array.isArray(value)
      ? value.map(rounded)
      : value && typeof value === 'object'
        ? Object.fromEntries(Object.entries(value).map(([k, v]) => [k, rounded(v)]))
        : value;
const sameGame = (a: ControllerStore, b: ControllerStore) => stateOf(b) !== undefined && isDeepStrictEqual(rounded(stateOf(a)), rounded(stateOf(b)));

describe('hosting and joining', () => {
  it('seats an accepted guest, mirrors the game and plays only its own seat', async () => {
    const host = await hostNewRoom();
    const room = host.c.getState().room!;
    expect(room).toMatchObject({ role: 'host', roomName: 'Friday', phase: 'lobby', base: server.base });
    expect(room.seats.map((s) => s.kind)).toEqual(['host', 'open', 'bot', 'bot']);
    expect(host.c.getState().setupOpen).toBe(true);

    const bob = user(50, 'bob');
    const guest = await askToJoin(host, bob);
    expect(guest.c.getState().notice?.text).toBe(LAN_TEXTS.waiting);
    expect(host.c.getState().notice?.text).toBe('bob wants to join — Accept or Decline below.');
    await host.c.answerJoinRequest(true);
    await guest.joining;

    expect(host.c.getState().notice?.text).toBe('bob joined.');
    const seat = host.c.getState().room!.seats[1];
    expect(seat).toMatchObject({ kind: 'human', name: 'bob', userid: 101, connected: true });
    expect(seat.guestToken).toBe(guest.c.getState().room!.guestToken);
    expect(guest.c.getState().room).toMatchObject({ role: 'guest', seatId: 's1', roomName: 'Friday' });
    expect(guest.c.getState().notice).toBeNull();

    startFromSeats(host);
    await until(() => stateOf(guest.c) && sameGame(host.c, guest.c), 'the first state on the guest');
    expect(guest.c.getState().setupOpen).toBe(false);
    expect(viewerPlayer(host.c.getState())).toBe(0);
    const viewer = viewerPlayer(guest.c.getState());
    expect(stateOf(guest.c)!.players[viewer!]).toMatchObject({ name: 'bob', lanSeatId: 's1' });
    // No seat list that leaves the host carries a token.
    for (const [, data] of guest.events) {
      const seats = (data as { room?: { seats?: object[] }; seats?: object[] })?.room?.seats ?? (data as { seats?: object[] })?.seats ?? [];
      for (const shown of seats) expect(shown).not.toHaveProperty('guestToken');
    }
    expect(guest.c.getState().room!.seats.some((s) => 'guestToken' in s)).toBe(false);

    // Out of turn: dropped. A table-wide switch: applied and mirrored.
    const before = host.c.getState().game;
    guest.c.dispatchAction('endTurn');
    guest.c.dispatchAction('setAutoDecline', { value: true });
    // Each side apart, so that a failure says which one missed it.
    await until(() => stateOf(host.c)?.autoDeclineTrades === true, "the guest's switch applied on the host");
    await until(() => stateOf(guest.c)?.autoDeclineTrades === true, 'the switch mirrored back to the guest');
    expect(host.c.getState().game).not.toBe(before);
    expect(stateOf(host.c)!.currentPlayer).toBe(before!.state.currentPlayer);
    expect(sameGame(host.c, guest.c)).toBe(true);
  });

  it('keeps the guest’s lobby in step with the host’s seat colours and bot doctrines', async () => {
    const host = await hostNewRoom();
    const guest = await seatGuest(host, user(52, 'cyd'));
    const seats = host.c.getState().room!.seats.map((s) => (s.id === 's2' ? { ...s, color: '#7c3aed', botAggression: 3 } : s));
    host.c.changeSeats(seats);
    host.c.syncLobby({ options: { radius: 2, vpTarget: 10, expansions: { empires: true } }, seats });
    await until(() => guest.c.getState().room!.seats[2]?.color === '#7c3aed', 'the recoloured seat on the guest');
    expect(guest.c.getState().room!.seats[2]).toMatchObject({ name: 'Bot Alpha', botAggression: 3 });
    expect(guest.c.getState().room!.options).toMatchObject({ expansions: { empires: true } });
    // The guest's token stays with the host, so its actions still find its seat.
    expect(host.c.getState().room!.seats[1].guestToken).toBe(guest.c.getState().room!.guestToken);

    startFromSeats(host);
    await until(() => stateOf(guest.c) && sameGame(host.c, guest.c), 'the first state on the guest');
    expect(stateOf(guest.c)!.players.find((p) => p.name === 'Bot Alpha')).toMatchObject({ color: '#7c3aed', botAggression: 3 });
  });

  it.each([
    ['the host declines', 'decline', LAN_TEXTS.declined, LAN_TEXTS.joinDeclined],
    ['the room has no open seat', 'full', 'Room is full.', 'Room is full.'],
    [
      'the guest logs in as the host',
      'hosting',
      'That player is hosting. Use a different username + password for a guest seat.',
      'That player is hosting. Use a different username + password for a guest seat.',
    ],
    ['the host’s store refuses the password', 'password', 'Wrong password.', 'Wrong password.'],
  ])('refuses a join when %s, showing no other seat’s token', async (_case, kind, text, hostNotice) => {
    const host = await hostNewRoom();
    if (kind === 'full') await seatGuest(host, user(60, 'dan'));
    const who = kind === 'hosting' || kind === 'password' ? ann : user(61, 'eve');
    const guest = await askToJoin(host, who, kind === 'hosting' ? 'pw' : 'nope');
    await host.c.answerJoinRequest(kind !== 'decline');
    await guest.joining;
    expect(guest.c.getState()).toMatchObject({ room: null, setupOpen: false, notice: { text } });
    const result = guest.events.find(([name]) => name === 'join-result')?.[1] as { ok: boolean; room: { seats: object[] } } | undefined;
    expect(result?.ok).toBe(false);
    for (const shown of result!.room.seats) expect(shown).not.toHaveProperty('guestToken');
    const seated = host.c.getState().room!.seats.flatMap((s) => (s.guestToken ? [s.guestToken] : []));
    for (const token of seated) expect(JSON.stringify(guest.events)).not.toContain(token);
    // The host's notice tells the outcome, no longer the question.
    expect(host.c.getState().notice?.text).toBe(hostNotice);
  });

  it('gives up waiting after 20 s without an answer', async () => {
    const host = await hostNewRoom();
    const guest = await askToJoin(host, user(62, 'fay'));
    guest.clock.advance(JOIN_WAIT_MS - 1);
    expect(guest.c.getState().room).not.toBeNull();
    guest.clock.advance(1);
    await guest.joining;
    expect(guest.c.getState()).toMatchObject({ room: null, notice: { text: LAN_TEXTS.joinTimeout } });
  });

  it('stops waiting when the guest goes back from the set-up screen', async () => {
    const host = await hostNewRoom();
    const guest = await askToJoin(host, user(63, 'gus'));
    guest.c.closeSetup();
    await guest.joining;
    expect(guest.c.getState()).toMatchObject({ room: null, setupOpen: false });
  });

  it('hands a gone guest’s seat to a bot and back to the guest when it returns', async () => {
    const host = await hostNewRoom();
    const bob = user(50, 'bob');
    const first = await seatGuest(host, bob);
    startFromSeats(host);
    await until(() => sameGame(host.c, first.c), 'the first state');
    const player = viewerPlayer(first.c.getState())!;

    first.c.dispose(); // the guest's program went away without a word
    await until(() => stateOf(host.c)!.players[player].isBot, 'the seat handed to a bot');
    expect(host.c.getState().notice?.text).toBe(LAN_TEXTS.guestGone);
    expect(host.c.getState().room!.seats[1].connected).toBe(false);

    const back = await seatGuest(host, bob);
    await until(() => !stateOf(host.c)!.players[player].isBot && sameGame(host.c, back.c), 'the seat taken back');
    expect(stateOf(back.c)!.players[player]).toMatchObject({ name: 'bob', isBot: false });
    expect(viewerPlayer(back.c.getState())).toBe(player);
    expect(host.c.getState().room!.seats[1]).toMatchObject({ connected: true, guestToken: back.c.getState().room!.guestToken });
  });

  it('tells the guest when the host leaves, and when the host left without a word', async () => {
    for (const leave of ['room', 'vanish'] as const) {
      const host = await hostNewRoom();
      const guest = await seatGuest(host, user(70, 'gil'));
      startFromSeats(host);
      await until(() => sameGame(host.c, guest.c), 'the first state');
      if (leave === 'room') {
        host.c.leaveGame();
      } else {
        host.c.dispose();
        // Only the end of the host's grace closes this room: it is ended as
        // often as it takes the service to see the host's stream end.
        while (guest.c.getState().room !== null) await server.endHostLeftGraces();
      }
      await until(() => guest.c.getState().room === null, 'the room closing');
      expect(guest.c.getState()).toMatchObject({ game: null, setupOpen: false, notice: { text: leave === 'room' ? 'Left the room.' : 'Host left.' } });
    }
  });
});

describe('a guest that stopped waiting', () => {
  // The guest gives up (its 20 s are over) and its stream closes.
  async function gaveUp(host: ReturnType<typeof controller>, who: UserRecord) {
    const guest = await askToJoin(host, who);
    guest.clock.advance(JOIN_WAIT_MS);
    await guest.joining;
    expect(guest.c.getState()).toMatchObject({ room: null, notice: { text: LAN_TEXTS.joinTimeout } });
    return guest;
  }

  it('closes the host’s popup with a notice when the guest’s stream ends', async () => {
    const host = await hostNewRoom();
    await gaveUp(host, user(64, 'kit'));
    await until(() => host.c.getState().joinRequest === null, 'the popup closing');
    expect(host.c.getState().notice?.text).toBe(stoppedWaiting('kit'));
    await host.c.answerJoinRequest(true); // a late click finds nothing to answer
    expect(host.c.getState().room!.seats.map((s) => s.kind)).toEqual(['host', 'open', 'bot', 'bot']);
  });

  it('drops a request held past the guest’s whole wait, and says nothing more when the guest’s end comes later', async () => {
    const host = await hostNewRoom();
    const guest = await askToJoin(host, user(65, 'lou'));
    host.clock.advance(JOIN_REQUEST_HOLD_MS - 1);
    expect(host.c.getState().joinRequest?.name).toBe('lou');
    host.clock.advance(1);
    expect(host.c.getState()).toMatchObject({ joinRequest: null, notice: { text: stoppedWaiting('lou') } });
    guest.clock.advance(JOIN_WAIT_MS);
    await guest.joining;
    await until(() => host.events.some(([name]) => name === 'guest-gone'), 'the guest’s stream ending');
    expect(host.c.getState().notice?.text).toBe(stoppedWaiting('lou'));
  });

  it('seats nobody when the acceptance comes after the guest left, though the host never heard it go', async () => {
    const host = controller(ann, 'pw');
    // The host's stream loses the word that the guest has gone.
    const subscribe = host.link.subscribeRoomEvents;
    host.link.subscribeRoomEvents = (base, code, handlers) =>
      subscribe(base, code, {
        ...handlers,
        onEvent: (name, data, text) => {
          if (name !== 'guest-gone') handlers.onEvent(name, data, text);
        },
      });
    await host.c.hostRoom('Friday');
    await until(() => host.events.some(([name]) => name === 'hello'), 'the host stream');
    const guest = await gaveUp(host, user(66, 'max'));
    await until(() => host.events.some(([name]) => name === 'guest-gone'), 'the guest’s stream ending on the service');
    expect(host.c.getState().joinRequest?.name).toBe('max');
    await host.c.answerJoinRequest(true);
    expect(host.c.getState().notice?.text).toBe('That guest is no longer waiting.');
    expect(host.c.getState().room!.seats.map((s) => s.kind)).toEqual(['host', 'open', 'bot', 'bot']);
    expect(guest.events.filter(([name]) => name === 'join-result')).toEqual([]);
  });
});

describe('hosting a saved game', () => {
  function savedGame(): MatchRecord {
    const game = moduleEngine.create(
      [
        { name: 'zed', isBot: false, brennixUserId: 9 },
        { name: 'Bot Alpha', isBot: true },
        { name: 'ann', isBot: false, brennixUserId: 1 },
      ],
      { radius: 2 },
    );
    const state = { ...game.state, brennixSaveName: 'Old game' } as GameState;
    moduleEngine.release(game);
    return { game_id: 'g1', userid: 1, title: 'Old game', status: 'open', state, updated_at: '' };
  }

  it('seats the logged-in player as the host and posts the game before anyone joins', async () => {
    const zedAccount = user(9, 'zed');
    const host = controller(ann, 'pw', hostStore([zedAccount]));
    await host.c.continueSave(savedGame());
    const room = host.c.getState().room!;
    expect(room).toMatchObject({ phase: 'play', roomName: 'Old game' });
    expect(room.seats.map((s) => [s.kind, s.userid, s.connected])).toEqual([
      ['human', 9, false],
      ['bot', null, true],
      ['host', 1, true],
    ]);
    expect(viewerPlayer(host.c.getState())).toBe(2);
    await until(() => host.events.some(([name]) => name === 'hello'), 'the host stream');
    const zed = await seatGuest(host, zedAccount);
    await until(() => sameGame(host.c, zed.c), 'the saved state on the guest');
  });

  it('loads a save while hosting so that the guests see it and the room is seated from it', async () => {
    const host = await hostNewRoom();
    const guest = await seatGuest(host, user(80, 'hal'));
    startFromSeats(host);
    await until(() => sameGame(host.c, guest.c), 'the first state');
    host.c.loadSave(savedGame());
    await until(() => stateOf(guest.c)?.brennixSaveName === 'Old game', 'the loaded game on the guest');
    expect(sameGame(host.c, guest.c)).toBe(true);
    expect(host.c.getState().room!.seats.map((s) => s.kind)).toEqual(['human', 'bot', 'host']);
    await until(() => guest.c.getState().room!.seats.length === 3, 'the new seats on the guest');
  });
});

describe('the join link', () => {
  async function linked(answer: boolean) {
    const host = await hostNewRoom();
    const code = host.c.getState().room!.code;
    const joinLink = vi.fn(() => ({ code, base: server.base, host: '127.0.0.1', port: String(server.port) }));
    const confirm = vi.fn((_question: string) => answer);
    const watched = watchedLink();
    const requestJoin = vi.spyOn(watched.link, 'requestJoin');
    const c = new ControllerStore({ engine: moduleEngine, store: hostStore(), lan: watched.link, clock: new FakeClock(), joinLink, confirm });
    running.push(c);
    c.onLoggedIn(user(90, 'ivy'), 'pw');
    return { host, c, joinLink, confirm, requestJoin };
  }

  it('switches to WiFi and, once the person agrees, joins once after the first log-in', async () => {
    const { host, c, joinLink, confirm } = await linked(true);
    expect(c.getState().mode).toBe('wifi');
    expect(confirm.mock.lastCall![0]).toMatch(/^Join WiFi room [A-Z2-9]{4} on 127\.0\.0\.1:\d+\?/);
    await until(() => host.c.getState().joinRequest?.name === 'ivy', 'the join request');
    c.logout();
    c.onLoggedIn(user(90, 'ivy'), 'pw');
    expect(joinLink).toHaveBeenCalledTimes(1);
    expect(c.getState().mode).toBeNull();
  });

  it('sends nothing when the person says no', async () => {
    const { c, requestJoin } = await linked(false);
    expect(c.getState()).toMatchObject({ mode: 'wifi', room: null });
    expect(requestJoin).not.toHaveBeenCalled();
  });
});
