import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { loadEngine } from '../engine/engine';
import {
  checkHostReachable,
  createLanRoom,
  findRooms,
  getJson,
  hostBase,
  lanOptionsSummary,
  lanUrl,
  lookUpRoom,
  mergeDiscoveredHosts,
  mergeHelloRooms,
  parseHostAddress,
  postAction,
  postClose,
  postJoinResult,
  postJson,
  postState,
  rankAddresses,
  readJoinLink,
  requestJoin,
  stateTextOf,
  subnetSweepList,
  subscribeRoomEvents,
  webRtcIpv4s,
  type ListingMap,
  type RoomEventName,
} from './LanClient';
import { startLanTestServer, until, type LanTestServer } from './lanTestServer';

// The desktop shell's command channel, as far as the client sees it.
const native = vi.hoisted(() => ({ answers: {} as Record<string, unknown>, calls: [] as [string, unknown][] }));
vi.mock('../platform/bridge', () => ({
  isDesktopShell: () => Object.keys(native.answers).length > 0,
  invoke: async (command: string, args: unknown) => {
    native.calls.push([command, args]);
    const answer = native.answers[command];
    if (answer instanceof Error) throw answer;
    return answer;
  },
}));

let server: LanTestServer;
// This PC's own server at the product's port: room creation falls back to it.
let local: LanTestServer;

beforeAll(async () => {
  [server, local] = await Promise.all([startLanTestServer(), startLanTestServer({ port: 17422 }), loadEngine()]);
});
afterAll(async () => {
  await Promise.all([server?.stop(), local?.stop()]);
});
afterEach(() => {
  native.answers = {};
  native.calls = [];
});

// A plain HTTP server that answers with what a case needs.
async function fakeServer(handler: Parameters<typeof createServer>[1]): Promise<{ base: string; close(): Promise<void> }> {
  const fake: Server = createServer(handler);
  await new Promise<void>((resolve) => fake.listen(0, '127.0.0.1', resolve));
  const { port } = fake.address() as AddressInfo;
  return {
    base: `http://127.0.0.1:${port}`,
    close: () =>
      new Promise<void>((resolve) => {
        fake.closeAllConnections();
        fake.close(() => resolve());
      }),
  };
}

describe('addresses', () => {
  it.each([
    ['  http://192.168.1.20:17500/x  ', '', { ok: true, host: '192.168.1.20', port: 17500, base: 'http://192.168.1.20:17500' }],
    ['192.168.1.20', 'abc', { ok: true, host: '192.168.1.20', port: 17422, base: 'http://192.168.1.20:17422' }],
    ['HTTPS://10.0.0.5', '', { ok: true, host: '10.0.0.5', port: 17422, base: 'http://10.0.0.5:17422' }],
    ['[::1]:17422', '', { ok: false, error: 'That does not look like an IPv4 address: “::1”. Use e.g. 192.168.1.20 (no http://).' }],
    ['pc.local', '', { ok: false, error: 'That does not look like an IPv4 address: “pc.local”. Use e.g. 192.168.1.20 (no http://).' }],
    ['10.0.0.5', '70000', { ok: false, error: 'Port must be 1–65535.' }],
    ['   ', '17422', { ok: false, error: 'Enter the host PC IP shown on the setup screen.' }],
    ['localhost', '', { ok: true, host: 'localhost', port: 17422, base: 'http://localhost:17422' }],
  ])('parseHostAddress(%j, %j)', (host, port, expected) => {
    expect(parseHostAddress(host, port)).toEqual(expected);
  });

  it('ranks LAN addresses: home networks first, the 172.16/12 block last', () => {
    expect(rankAddresses(['172.16.0.2', '10.0.0.3', '192.168.0.9', '8.8.8.8', '10.0.0.3', ''])).toEqual([
      '192.168.0.9',
      '10.0.0.3',
      '8.8.8.8',
      '172.16.0.2',
    ]);
    expect(rankAddresses(['172.15.0.1', '172.32.0.1', '172.31.9.9'])).toEqual(['172.15.0.1', '172.32.0.1', '172.31.9.9']);
  });

  it('sweeps the other 253 hosts of a /24 network, and nothing for a text that is no address', () => {
    const list = subnetSweepList('192.168.1.20');
    expect(list).toHaveLength(253);
    expect([list[0], list.at(-1)]).toEqual(['192.168.1.1', '192.168.1.254']);
    expect(list).not.toContain('192.168.1.20');
    expect(subnetSweepList('192.168.1')).toEqual([]);
    expect(subnetSweepList('a.b.c.d')).toEqual([]);
  });

  it('builds URLs under the prefix with the query as form parameters', () => {
    expect(lanUrl('http://h:1/', '/rooms/AB2C/events', { token: 'a b', role: 'guest' })).toBe(
      'http://h:1/brennix-lan/rooms/AB2C/events?token=a+b&role=guest',
    );
    expect(hostBase('10.0.0.1', 0)).toBe('http://10.0.0.1:17422');
  });

  it('reads the addresses a peer connection reveals, without loopback, zero or repeats', async () => {
    class FakePeer {
      onicecandidate: ((event: { candidate: { candidate: string } | null }) => void) | null = null;
      createDataChannel() {}
      async createOffer() {
        return {};
      }
      async setLocalDescription() {
        for (const text of ['1 udp 192.168.4.7 5000', '2 udp 127.0.0.1 1', '3 udp 0.0.0.0 1', '4 udp 192.168.4.7 5001', '5 udp 10.9.8.7 2'])
          this.onicecandidate?.({ candidate: { candidate: `candidate:${text} typ host` } });
        this.onicecandidate?.({ candidate: null });
      }
      close() {}
    }
    vi.stubGlobal('RTCPeerConnection', FakePeer);
    try {
      expect(await webRtcIpv4s()).toEqual(['192.168.4.7', '10.9.8.7']);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

describe('summaries and join links', () => {
  it.each([
    [undefined, 'Brennix (base)'],
    [{ expansions: { voyagers: true, empires: true }, vpTarget: 13 }, 'Voyagers · Empires · 13 VP'],
    [{ expansions: { voyagers: true, empires: true }, vpTarget: 13, deathmatch: true }, 'Voyagers · Empires · Deathmatch'],
    [{}, 'base · 10 VP'],
    [{ expansions: { empires: true } }, 'Empires · 13 VP'],
    [{ expansions: { waterSteam: true, citiesGuards: true, lakesMarkets: true }, vpTarget: 0 }, 'Cities & Guards · Lakes & Markets · Water & Steam · 10 VP'],
  ])('lanOptionsSummary(%j) is %j', (options, text) => {
    expect(lanOptionsSummary(options)).toBe(text);
  });

  it.each([
    ['?code=ab2c&ip=192.168.1.20', { code: 'AB2C', base: 'http://192.168.1.20:17422', host: '192.168.1.20', port: '17422' }],
    ['?join=zz99&code=AAAA&host=localhost&port=17500', { code: 'ZZ99', base: 'http://localhost:17500', host: 'localhost', port: '17500' }],
    ['?code=AB2C', null],
    ['?ip=192.168.1.20', null],
    ['?code=AB1C&ip=192.168.1.20', null], // 1 is not in the room alphabet
    ['?code=AB2C/x&ip=192.168.1.20', null],
    ['?code=AB2C&ip=evil.example', null],
    ['?code=AB2C&ip=http://192.168.1.20/x', null],
    ['?code=AB2C&ip=192.168.1.20&port=70000', null],
    ['?code=AB2C&ip=192.168.1.20&port=abc', null],
  ])('readJoinLink(%j)', (search, link) => {
    expect(readJoinLink(search)).toEqual(link);
  });

  it.each([
    ['{"state":{"phase":"roll","players":[]}}', '{"phase":"roll","players":[]}'],
    ['{"state":1}', null],
    ['{"state":null}', null],
    ['{"phase":"play","state":{}}', null],
    ['{"state":{}} ', null],
  ])('stateTextOf(%j) is %j', (text, state) => {
    expect(stateTextOf(text)).toBe(state);
  });
});

describe('listings', () => {
  it('keeps one listing per first address, port and code, the later finding in the first place', () => {
    const map: ListingMap = new Map();
    mergeDiscoveredHosts(map, [{ address: '10.0.0.2', port: 17422, code: 'AB2C' }, { address: '10.0.0.3' }, { port: 1 }]);
    mergeHelloRooms(map, { ok: true, rooms: [{ code: 'ZZZZ' }] }, '10.0.0.9', 17422);
    mergeHelloRooms(map, { ok: true, addresses: ['10.0.0.2'], rooms: [{ code: 'AB2C', hostName: 'Ann', phase: 'lobby', playerCount: 3 }] }, '192.168.0.2', 17422);
    mergeHelloRooms(map, { ok: true, addresses: ['10.0.0.7'], rooms: [{ code: 'AB2C' }] }, '10.0.0.7', 17422);
    mergeHelloRooms(map, { ok: false, rooms: [{ code: 'NOPE' }] }, '10.0.0.8', 17422);
    expect([...map.values()].map((r) => [r.address, r.code, r.hostName, r.playerCount, r.base])).toEqual([
      ['10.0.0.2', 'AB2C', 'Ann', 3, 'http://10.0.0.2:17422'],
      ['10.0.0.9', 'ZZZZ', '', 0, 'http://10.0.0.9:17422'],
      ['10.0.0.7', 'AB2C', '', 0, 'http://10.0.0.7:17422'],
    ]);
  });

  it('finds a natively discovered room once, with the hello answer of its host', async () => {
    const created = (await postJson(lanUrl(server.base, "/rooms"), { hostName: "Ann", roomName: "Friday", seats: [{ kind: 'host' }, { kind: 'open' }], optionsSummary: 'base · 10 VP' })) as unknown as { code: string };
    native.answers.lan_discover = { ok: true, hosts: [{ address: '127.0.0.1', port: server.port, hostName: 'Ann', rooms: [{ code: created.code }] }] };
    const rooms = await findRooms();
    const found = rooms.filter((room) => room.code === created.code && room.port === server.port);
    expect(found).toEqual([
      expect.objectContaining({ roomName: 'Friday', hostName: 'Ann', playerCount: 1, openSeats: 1, optionsSummary: 'base · 10 VP', address: '127.0.0.1' }),
    ]);
    expect(native.calls.map(([command]) => command)).toEqual(['lan_discover']);
  });
});

describe('requests against a real LAN service', () => {
  it('reaches a host and explains on five lines when it cannot', async () => {
    const reached = await checkHostReachable(server.base);
    expect(reached).toMatchObject({ ok: true, hello: { ok: true, name: 'brennix', port: server.port } });
    const gone = await fakeServer((_req, res) => res.writeHead(404).end());
    await gone.close();
    const failed = await checkHostReachable(gone.base);
    expect(failed.ok).toBe(false);
    expect((failed as { error: string }).error.split('\n')).toEqual([
      `Cannot reach ${gone.base}/brennix-lan/hello.`,
      '• Same WiFi as the PC (not mobile data)',
      '• Host a room on the PC and use the IP it shows (prefer 192.168.x.x)',
      '• Windows Firewall: allow inbound TCP 17422 on Private and Public',
      '• On the phone browser, open that hello URL — if it fails, the app cannot join either',
    ]);
  });

  it('gives null for reads that fail, and the server’s own words for refused posts', async () => {
    expect(await getJson(lanUrl(server.base, '/rooms/ZZZZ'))).toBeNull();
    expect(await lookUpRoom(server.base, 'zz/z')).toBeNull(); // the code stays one path segment
    expect(await postJson(lanUrl(server.base, '/rooms/ZZZZ/join'), {})).toEqual({ ok: false, error: 'No room with that code.' });
    expect(await postJson(lanUrl(server.base, '/hello'), {})).toEqual({ ok: false, error: 'Method Not Allowed' });
    const bare = await fakeServer((_req, res) => res.writeHead(500, '').end('not json'));
    try {
      expect(await postJson(`${bare.base}/brennix-lan/x`, {})).toEqual({ ok: false, error: 'HTTP 500' });
      expect(await getJson(`${bare.base}/brennix-lan/x`)).toBeNull();
    } finally {
      await bare.close();
    }
  });

  it('reports a host that never answers as a time-out, and one that is gone as unreachable', async () => {
    const silent = await fakeServer(() => {});
    try {
      expect(await postJson(`${silent.base}/brennix-lan/rooms/AB2C/join`, {}, 30)).toEqual({
        ok: false,
        error: `No response from ${silent.base} (timeout). Check same WiFi, host IP, port 17422, and Windows Firewall.`,
      });
      expect(await getJson(`${silent.base}/brennix-lan/hello`, 30)).toBeNull();
    } finally {
      await silent.close();
    }
    const reply = await postJson(`${silent.base}/brennix-lan/x`, {});
    expect(reply.ok).toBe(false);
    expect((reply as { error: string }).error).toMatch(/^Cannot reach host \(.+\)\. Same WiFi\? Correct IP\? Firewall allowing port 17422\?$/);
  });

  it('carries a room from join to close through the event streams', async () => {
    const room = (await postJson(lanUrl(server.base, '/rooms'), { hostName: 'Ann', seats: [] })) as unknown as { code: string; hostToken: string };
    const hostEvents: [RoomEventName, unknown][] = [];
    const guestEvents: [RoomEventName, unknown][] = [];
    const guestTexts = new Map<RoomEventName, string>();
    const closeHost = subscribeRoomEvents(server.base, room.code.toLowerCase(), {
      token: room.hostToken,
      role: 'host',
      onEvent: (name, data) => hostEvents.push([name, data]),
      onError: () => {},
    });
    await until(() => hostEvents.length > 0, 'the host hello');
    const join = (await requestJoin(server.base, room.code, { name: 'Bob', password: 'pw', firstName: 'B', lastName: 'C' })) as unknown as {
      guestToken: string;
      clientId: string;
    };
    await until(() => hostEvents.find(([name]) => name === 'join-request'), 'the join request');
    const closeGuest = subscribeRoomEvents(server.base, room.code, {
      token: join.guestToken,
      role: 'guest',
      onEvent: (name, data, text) => {
        guestEvents.push([name, data]);
        guestTexts.set(name, text ?? '');
      },
      onError: () => {},
    });
    await until(() => guestEvents.length > 0, 'the guest hello');
    expect(await postJoinResult(server.base, room.code, { hostToken: room.hostToken, clientId: join.clientId, guestToken: join.guestToken, ok: true, seatId: 's1' })).toEqual({ ok: true });
    expect(await postState(server.base, room.code, { hostToken: room.hostToken, state: { phase: 'roll' }, phase: 'play' })).toEqual({ ok: true });
    await until(() => guestEvents.find(([name]) => name === 'state'), 'the state');
    expect(await postAction(server.base, room.code, { token: join.guestToken, name: 'rollDice' })).toEqual({ ok: true });
    await until(() => hostEvents.find(([name]) => name === 'action'), 'the action');
    expect(await postState(server.base, room.code, { hostToken: 'wrong', state: {} })).toEqual({ ok: false, error: 'Not the host.' });
    expect(await postClose(server.base, room.code, { hostToken: room.hostToken })).toEqual({ ok: true });
    // The two streams hear the close in either order.
    await until(() => guestEvents.find(([name]) => name === 'closed'), 'the close');
    await until(() => hostEvents.find(([name]) => name === 'closed'), "the host's close");
    closeHost();
    closeGuest();

    expect(hostEvents.map(([name]) => name)).toEqual(['hello', 'join-request', 'join-result', 'state', 'action', 'closed']);
    expect(hostEvents[1][1]).toMatchObject({ name: 'Bob', password: 'pw', guestToken: join.guestToken, clientId: join.clientId });
    expect(hostEvents[4][1]).toEqual({ token: join.guestToken, name: 'rollDice', args: {} });
    expect(guestEvents).toEqual([
      ['hello', expect.objectContaining({ room: expect.objectContaining({ code: room.code }) })],
      ['join-result', expect.objectContaining({ ok: true, seatId: 's1', guestToken: join.guestToken })],
      ['state', { state: { phase: 'roll' } }],
      ['closed', { reason: 'Room closed.' }],
    ]);
    // The state as the service sent it, taken out of the event's own text.
    expect(stateTextOf(guestTexts.get('state')!)).toBe('{"phase":"roll"}');
  });

  it('hands an event whose data is not JSON to the handler as null', async () => {
    const stream = await fakeServer((_req, res) => {
      res.writeHead(200, { 'Content-Type': 'text/event-stream', 'Access-Control-Allow-Origin': '*' });
      res.write('event: lobby\ndata: {not json\n\nevent: state\ndata: {"state":1}\n\n');
    });
    const events: [string, unknown][] = [];
    const close = subscribeRoomEvents(stream.base, 'AB2C', { token: 't', role: 'guest', onEvent: (n, d) => events.push([n, d]), onError: () => {} });
    try {
      await until(() => events.length === 2, 'both events');
      expect(events).toEqual([
        ['lobby', null],
        ['state', { state: 1 }],
      ]);
    } finally {
      close();
      await stream.close();
    }
  });
});

describe('room creation', () => {
  it('keeps a refusal of the native command and posts nothing', async () => {
    const refusal = { ok: false, error: 'LAN server is not running on this PC (port 17422).' };
    native.answers.lan_create_room = refusal;
    expect(await createLanRoom({ hostName: 'Ann', roomName: 'R' })).toEqual(refusal);
    expect(native.calls).toEqual([['lan_create_room', { hostName: 'Ann', roomName: 'R', seats: [], optionsSummary: '' }]]);
  });

  it.each([
    ['a fallback answer', { ok: false, error: 'USE_HTTP', fallback: true }],
    ['no desktop shell', undefined],
    ['a rejected call', new Error('Command lan_create_room not found')],
  ])('creates the room by POST on this PC’s server after %s', async (_case, answer) => {
    if (answer !== undefined) native.answers.lan_create_room = answer;
    const options = { vpTarget: 12 };
    const created = (await createLanRoom({ hostName: 'Ann', roomName: 'Fallback', seats: [{ kind: 'open' }], options, optionsSummary: 's' })) as unknown as {
      ok: boolean;
      code: string;
      hostToken: string;
    };
    expect(created).toMatchObject({ ok: true, port: 17422 });
    expect(created.hostToken).toMatch(/^[0-9a-f]{24}$/);
    const looked = (await lookUpRoom(`http://127.0.0.1:${local.port}`, created.code.toLowerCase())) as { room: Record<string, unknown> };
    expect(looked.room).toMatchObject({ roomName: 'Fallback', options, openSeats: 1 });
  });
});
