import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { native, resetNative } from './fakeNativeShell';
import { startFakeServer, startLanTestServer, type LanTestServer } from './lanTestServer';
import { checkHostReachable, createLanRoom, lookUpRoom } from './rooms';

vi.mock('../platform/bridge', () => import('./fakeNativeShell'));

let server: LanTestServer;
// This PC's own server at the product's port: room creation falls back to it.
let local: LanTestServer;

beforeAll(async () => {
  [server, local] = await Promise.all([startLanTestServer(), startLanTestServer({ port: 17422 })]);
});
afterAll(async () => {
  await Promise.all([server?.stop(), local?.stop()]);
});
afterEach(resetNative);

describe('rooms', () => {
  it('reaches a host and explains on five lines when it cannot', async () => {
    const reached = await checkHostReachable(server.base);
    expect(reached).toMatchObject({ ok: true, hello: { ok: true, name: 'brennix', port: server.port } });
    const gone = await startFakeServer((_req, res) => res.writeHead(404).end());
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
