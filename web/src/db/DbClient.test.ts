import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeIndexedDb } from './fakeIndexedDb';

const shell = vi.hoisted(() => ({ invoke: vi.fn(), isDesktopShell: vi.fn() }));
vi.mock('../platform/bridge', () => shell);

type Client = typeof import('./DbClient');

// Every test gets a fresh page life: module state starts over.
async function loadClient(): Promise<Client> {
  vi.resetModules();
  return import('./DbClient');
}

// The store's side: answers by path, records every call.
function storeAnswering(answers: Record<string, unknown | ((body: unknown) => unknown)>) {
  shell.invoke.mockImplementation(async (command: string, args: { path?: string; body?: unknown }) => {
    const key = command === 'db_request' ? args.path! : command;
    if (!(key in answers)) throw `unexpected ${key}`;
    const answer = answers[key];
    return typeof answer === 'function' ? (answer as (body: unknown) => unknown)(args.body) : answer;
  });
}

function requestedPaths(): string[] {
  return shell.invoke.mock.calls.map(([command, args]) => (command === 'db_request' ? args.path : command));
}

function bodyOf(path: string): unknown {
  const call = shell.invoke.mock.calls.find(([command, args]) => command === 'db_request' && args.path === path);
  return call?.[1].body;
}

const alice = { userid: 1, name: 'alice' };

beforeEach(() => {
  shell.invoke.mockReset();
  shell.isDesktopShell.mockReset().mockReturnValue(true);
  vi.stubGlobal('indexedDB', undefined);
});

describe('initialisation', () => {
  it('sends /init once for concurrent first calls', async () => {
    const client = await loadClient();
    storeAnswering({ '/init': { ok: true, path: '/x/brennix.db' }, '/users/login': { ok: true, user: alice } });
    await Promise.all([client.loginUser('alice', 'pw'), client.loginUser('alice', 'pw'), client.ensureDatabase()]);
    expect(requestedPaths().filter((path) => path === '/init')).toHaveLength(1);
    expect(bodyOf('/init')).toEqual({});
  });

  it('answers a failed /init and tries again on the next call', async () => {
    const client = await loadClient();
    let attempts = 0;
    storeAnswering({
      '/init': () => {
        attempts += 1;
        if (attempts === 1) throw 'unable to open database file';
        return { ok: true };
      },
      '/users/login': { ok: true, user: alice },
    });
    expect(await client.loginUser('alice', 'pw')).toEqual({ ok: false, error: 'unable to open database file' });
    expect(requestedPaths()).toEqual(['/init']);
    expect(await client.loginUser('alice', 'pw')).toEqual({ ok: true, user: alice });
    expect(requestedPaths()).toEqual(['/init', '/init', '/users/login']);
  });

  it('hands over an old browser document of the right format only', async () => {
    for (const [format, sent] of [['brennix-db-v1', true], ['other-v2', false]] as const) {
      const document = { format, users: [] };
      vi.stubGlobal('indexedDB', fakeIndexedDb({ brennix: { file: { 'brennix.db': document } } }).factory);
      const client = await loadClient();
      shell.invoke.mockReset();
      storeAnswering({ '/init': { ok: true }, '/import/legacy-json-if-empty': { ok: true, skipped: true } });
      expect(await client.ensureDatabase()).toEqual({ ok: true });
      expect(requestedPaths().includes('/import/legacy-json-if-empty')).toBe(sent);
      if (sent) expect(bodyOf('/import/legacy-json-if-empty')).toEqual({ incoming: document });
    }
  });

  it('leaves an empty old database behind on a first start and ignores a failing hand-over', async () => {
    const legacy = fakeIndexedDb();
    vi.stubGlobal('indexedDB', legacy.factory);
    const client = await loadClient();
    storeAnswering({ '/init': { ok: true } });
    expect(await client.ensureDatabase()).toEqual({ ok: true });
    expect([...legacy.databases.get('brennix')!.keys()]).toEqual(['file']);

    vi.stubGlobal(
      'indexedDB',
      fakeIndexedDb({ brennix: { file: { 'brennix.db': { format: 'brennix-db-v1' } } } }).factory,
    );
    const again = await loadClient();
    storeAnswering({ '/init': { ok: true } });  // the hand-over is rejected
    expect(await again.ensureDatabase()).toEqual({ ok: true });
  });
});

describe('failure styles', () => {
  it('turns rejections of player requests into refusals', async () => {
    const client = await loadClient();
    storeAnswering({ '/init': { ok: true } });
    const refusal = { ok: false, error: 'unexpected /users/login' };
    expect(await client.loginUser('alice', 'pw')).toEqual(refusal);
    expect((await client.createUser({ name: 'a', password: 'b', firstName: 'c', lastName: 'd' })).ok).toBe(false);
    expect((await client.loginOrCreateUser({ name: 'a', password: 'b', firstName: '', lastName: '' })).ok).toBe(false);
    expect((await client.resetPassword('a', 'b', 'c')).ok).toBe(false);
  });

  it('lets rejections of saved-game requests through as errors with the store text', async () => {
    const client = await loadClient();
    storeAnswering({ '/init': { ok: true } });
    shell.invoke.mockImplementation(async (_command: string, args: { path: string }) => {
      if (args.path === '/init') return { ok: true };
      throw 'FOREIGN KEY constraint failed';
    });
    await expect(client.listOpenMatches(1)).rejects.toThrow('FOREIGN KEY constraint failed');
    await expect(client.saveMatch(1, { gameId: 'g', state: {} })).rejects.toThrow('FOREIGN KEY constraint failed');
    await expect(client.deleteMatch(1, 'g')).rejects.toThrow('FOREIGN KEY constraint failed');
    await expect(client.recordFinishedMatch(1, 'g', { played: true })).rejects.toThrow('FOREIGN KEY');
  });

  it('stops createUser and loginUser on a failed initialisation but not the others', async () => {
    const client = await loadClient();
    storeAnswering({
      '/init': { ok: false, error: 'no store' },
      '/users/login-or-create': { ok: true, user: alice },
      '/users/reset-password': { ok: true, user: alice },
      '/matches/open': [],
    });
    expect(await client.createUser({ name: 'a', password: 'b', firstName: 'c', lastName: 'd' })).toEqual({
      ok: false,
      error: 'no store',
    });
    expect(await client.loginUser('a', 'b')).toEqual({ ok: false, error: 'no store' });
    expect(await client.loginOrCreateUser({ name: 'a', password: 'b', firstName: '', lastName: '' })).toEqual({
      ok: true,
      user: alice,
    });
    expect((await client.resetPassword('A', 'B', 'new')).ok).toBe(true);
    expect(await client.listOpenMatches(1)).toEqual([]);
  });

  it('reports a build without a store', async () => {
    shell.isDesktopShell.mockReturnValue(false);
    const client = await loadClient();
    expect(await client.loginUser('a', 'b')).toEqual({ ok: false, error: 'Database is unavailable in this build.' });
    await expect(client.listOpenMatches(1)).rejects.toThrow('Database is unavailable in this build.');
    await expect(client.exportDatabaseBlob()).rejects.toThrow('Database export unavailable.');
    expect(shell.invoke).not.toHaveBeenCalled();
  });
});

describe('request bodies', () => {
  it('passes fields through unchanged and defaults userName to the empty text', async () => {
    const client = await loadClient();
    storeAnswering({
      '/init': { ok: true },
      '/users/create': { ok: true, user: alice },
      '/users/reset-password': { ok: true, user: alice },
      '/matches/save': { game_id: 'g' },
      '/matches/record-finished': { ok: true, user: alice },
    });
    await client.createUser({ name: ' a ', password: ' b', firstName: 'c ', lastName: '' });
    expect(bodyOf('/users/create')).toEqual({ name: ' a ', password: ' b', firstName: 'c ', lastName: '' });
    await client.resetPassword('Kim', 'Park', 'new');
    expect(bodyOf('/users/reset-password')).toEqual({
      firstName: 'Kim',
      lastName: 'Park',
      newPassword: 'new',
      userName: '',
    });
    await client.saveMatch(3, { gameId: 'g', state: { turn: 1 }, title: 'T' });
    expect(bodyOf('/matches/save')).toEqual({ userid: 3, gameId: 'g', state: { turn: 1 }, title: 'T' });
    await client.recordFinishedMatch(3, 'g', { played: true, win: false });
    expect(bodyOf('/matches/record-finished')).toEqual({ userid: 3, gameId: 'g', statsDelta: { played: true, win: false } });
  });
});
