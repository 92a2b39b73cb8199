import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { lanUrl } from './addresses';
import { findRooms, mergeDiscoveredHosts, mergeHelloRooms, subnetSweepList, type ListingMap } from './findRooms';
import { postJson } from './http';
import { native, resetNative } from './fakeNativeShell';
import { startLanTestServer, type LanTestServer } from './lanTestServer';

vi.mock('../platform/bridge', () => import('./fakeNativeShell'));

let server: LanTestServer;
beforeAll(async () => {
  server = await startLanTestServer();
});
afterAll(async () => {
  await server?.stop();
});
afterEach(resetNative);

describe('listings', () => {
  it('sweeps the other 253 hosts of a /24 network, and nothing for a text that is no address', () => {
    const list = subnetSweepList('192.168.1.20');
    expect(list).toHaveLength(253);
    expect([list[0], list.at(-1)]).toEqual(['192.168.1.1', '192.168.1.254']);
    expect(list).not.toContain('192.168.1.20');
    expect(subnetSweepList('192.168.1')).toEqual([]);
    expect(subnetSweepList('a.b.c.d')).toEqual([]);
  });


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
