import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { lanUrl } from './addresses';
import { getJson, postJson } from './http';
import { startFakeServer, startLanTestServer, type LanTestServer } from './lanTestServer';
import { lookUpRoom } from './rooms';

let server: LanTestServer;
beforeAll(async () => {
  server = await startLanTestServer();
});
afterAll(async () => {
  await server?.stop();
});

describe('requests', () => {
  it('gives null for reads that fail, and the server’s own words for refused posts', async () => {
    expect(await getJson(lanUrl(server.base, '/rooms/ZZZZ'))).toBeNull();
    expect(await lookUpRoom(server.base, 'zz/z')).toBeNull(); // the code stays one path segment
    expect(await postJson(lanUrl(server.base, '/rooms/ZZZZ/join'), {})).toEqual({ ok: false, error: 'No room with that code.' });
    expect(await postJson(lanUrl(server.base, '/hello'), {})).toEqual({ ok: false, error: 'Method Not Allowed' });
    const bare = await startFakeServer((_req, res) => res.writeHead(500, '').end('not json'));
    try {
      expect(await postJson(`${bare.base}/brennix-lan/x`, {})).toEqual({ ok: false, error: 'HTTP 500' });
      expect(await getJson(`${bare.base}/brennix-lan/x`)).toBeNull();
    } finally {
      await bare.close();
    }
  });


  it('reports a host that never answers as a time-out, and one that is gone as unreachable', async () => {
    const silent = await startFakeServer(() => {});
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

});
