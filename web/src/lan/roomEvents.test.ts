import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { lanUrl } from './addresses';
import { postJson } from './http';
import { startFakeServer, startLanTestServer, until, type LanTestServer } from './lanTestServer';
import { postAction, postClose, postJoinResult, postState, requestJoin } from './rooms';
import { stateTextOf, subscribeRoomEvents, type RoomEventName } from './roomEvents';

let server: LanTestServer;
beforeAll(async () => {
  server = await startLanTestServer();
});
afterAll(async () => {
  await server?.stop();
});

describe('a room’s event stream', () => {
  it.each([
    ['{"state":{"phase":"roll","players":[]}}', '{"phase":"roll","players":[]}'],
    ['{"state":1}', null],
    ['{"state":null}', null],
    ['{"phase":"play","state":{}}', null],
    ['{"state":{}} ', null],
  ])('stateTextOf(%j) is %j', (text, state) => {
    expect(stateTextOf(text)).toBe(state);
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
    const stream = await startFakeServer((_req, res) => {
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
