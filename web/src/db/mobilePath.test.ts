import { beforeEach, describe, expect, it, vi } from 'vitest';

// A native mobile runtime stands in for the real one, which this platform
// does not have.
const runtime = vi.hoisted(() => ({
  plugin: undefined as unknown,
  available: false,
  proxy: vi.fn(),
}));
vi.mock('./mobileBridge', () => ({
  loadMobileBridge: async () => ({
    isNativePlatform: () => true,
    registeredPlugin: (name: string) => (name === 'BrennixDb' ? runtime.plugin : undefined),
    isPluginAvailable: () => runtime.available,
    pluginProxy: runtime.proxy,
  }),
}));
const shell = vi.hoisted(() => ({ invoke: vi.fn(), isDesktopShell: vi.fn(() => true) }));
vi.mock('../platform/bridge', () => shell);

async function loadClient() {
  vi.resetModules();
  return import('./DbClient');
}

beforeEach(() => {
  runtime.plugin = undefined;
  runtime.available = false;
  runtime.proxy.mockReset();
  shell.invoke.mockReset();
  vi.stubGlobal('indexedDB', undefined);
});

describe('native mobile path', () => {
  it('prefers the plug-in over the desktop shell and unwraps its answers', async () => {
    const request = vi.fn(async ({ path }: { path: string }) =>
      path === '/init' ? { __brennix: { ok: true } } : { ok: true, user: { userid: 4 } },
    );
    runtime.plugin = { request, exportDb: async () => ({ __brennix: btoa('SQLite') }) };
    const client = await loadClient();
    expect(await client.loginUser('a', 'b')).toEqual({ ok: true, user: { userid: 4 } });
    expect(request).toHaveBeenCalledWith({ path: '/users/login', body: { name: 'a', password: 'b' } });
    const blob = await client.exportDatabaseBlob();
    expect(new TextDecoder().decode(await blob.arrayBuffer())).toBe('SQLite');
    expect(shell.invoke).not.toHaveBeenCalled();
  });

  it('uses the runtime proxy when the plug-in is available but not registered', async () => {
    runtime.available = true;
    runtime.proxy.mockReturnValue({ request: async () => ({ ok: true }), exportDb: async () => '' });
    const client = await loadClient();
    expect(await client.ensureDatabase()).toEqual({ ok: true });
    expect(await client.ensureDatabase()).toEqual({ ok: true });
    expect(runtime.proxy).toHaveBeenCalledTimes(1);
  });

  it('reports a missing plug-in', async () => {
    const client = await loadClient();
    const missing = 'BrennixDb native plugin is not loaded in this build.';
    expect(await client.loginUser('a', 'b')).toEqual({ ok: false, error: missing });
    await expect(client.exportDatabaseBlob()).rejects.toThrow(missing);
  });
});
