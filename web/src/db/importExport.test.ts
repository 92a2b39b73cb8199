// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';

const shell = vi.hoisted(() => ({ invoke: vi.fn(), isDesktopShell: vi.fn(() => true) }));
vi.mock('../platform/bridge', () => shell);

async function loadClient() {
  vi.resetModules();
  return import('./DbClient');
}

const HEADER = 'SQLite format 3\u0000';
const encode = (text: string) => new TextEncoder().encode(text);

function requests(): Array<{ path: string; body: unknown }> {
  return shell.invoke.mock.calls.filter(([command]) => command === 'db_request').map(([, args]) => args);
}

beforeEach(() => {
  shell.invoke.mockReset();
  shell.invoke.mockImplementation(async (command: string, args: { path?: string }) => {
    if (command === 'db_export') return btoa(`${HEADER}rest of the file`);
    return args.path === '/init' ? { ok: true } : { ok: true, merged: true };
  });
  vi.stubGlobal('indexedDB', undefined);
});

describe('recognising a chosen file', () => {
  it('tells SQLite bytes by their 16-byte header', async () => {
    const { hasSqliteHeader } = await loadClient();
    const cases: Array<[Uint8Array | null, boolean]> = [
      [encode(HEADER), true],
      [encode(`${HEADER}more`), true],
      [encode('SQLite format 3'), false],
      [encode('SQLite format 3 '), false],
      [encode('sqlite format 3\u0000'), false],
      [new Uint8Array(0), false],
      [null, false],
    ];
    for (const [bytes, expected] of cases) expect(hasSqliteHeader(bytes)).toBe(expected);
  });

  it('reads SQLite bytes, JSON values, and anything else as null', async () => {
    const { readImportFile } = await loadClient();
    const sqlite = (await readImportFile(new File([encode(`${HEADER}pages`)], 'backup.db'))) as {
      __sqliteBuffer: Uint8Array;
      __filename: string;
    };
    expect(sqlite.__filename).toBe('backup.db');
    expect(new TextDecoder().decode(sqlite.__sqliteBuffer)).toBe(`${HEADER}pages`);
    expect(await readImportFile(new Blob([encode(HEADER)]))).toMatchObject({ __filename: 'brennix.db' });
    expect(await readImportFile(new File(['SQLite for'], 'short.db'))).toBeNull();
    expect(await readImportFile(new File(['{"format": "brennix-db-v1"}'], 'old.json'))).toEqual({
      format: 'brennix-db-v1',
    });
    expect(await readImportFile(new File(['5'], 'five.json'))).toBe(5);
  });
});

describe('importDatabase', () => {
  it('refuses what is neither SQLite nor the old format without asking the store', async () => {
    const client = await loadClient();
    for (const file of [null, 5, { format: 'brennix-db-v2' }, 'text']) {
      expect(await client.importDatabase(file, { mode: 'merge' })).toEqual({
        ok: false,
        error: "Not a Brenni's database file.",
      });
    }
    expect(requests().map((call) => call.path)).toEqual(['/init']);
  });

  it('sends SQLite bytes as Base64 with the mode made replace or merge', async () => {
    const client = await loadClient();
    const bytes = new Uint8Array(70_000).map((_, i) => i % 256);
    const file = { __sqliteBuffer: bytes, __filename: 'x.db' };
    await client.importDatabase(file, { mode: 'merge' });
    await client.importDatabase(file, { mode: 'replace', onConflict: 'skip' });
    await client.importDatabase({ ...file, __filename: '' }, { mode: 'anything', onConflict: 'cancel' });
    const sent = requests().slice(1).map((call) => call.body as Record<string, unknown>);
    expect(sent.map(({ data, ...rest }) => rest)).toEqual([
      { filename: 'x.db', mode: 'merge' },
      { filename: 'x.db', mode: 'replace', onConflict: 'skip' },
      { filename: 'brennix.db', mode: 'merge', onConflict: 'cancel' },
    ]);
    expect(Uint8Array.from(atob(sent[0].data as string), (c) => c.charCodeAt(0))).toEqual(bytes);
  });

  it('sends an old-format document with mode and onConflict unchanged', async () => {
    const client = await loadClient();
    const document = { format: 'brennix-db-v1', users: [] };
    await client.importDatabase(document, { mode: 'replace', onConflict: 'overwrite' });
    expect(requests()[1]).toEqual({
      path: '/import/legacy-json',
      body: { incoming: document, mode: 'replace', onConflict: 'overwrite' },
    });
  });

  it('throws when the store rejects the import', async () => {
    const client = await loadClient();
    shell.invoke.mockImplementation(async (_command: string, args: { path: string }) => {
      if (args.path === '/init') return { ok: true };
      throw 'Invalid Base64 input.';
    });
    await expect(client.importDatabase({ __sqliteBuffer: encode(HEADER), __filename: 'a' }, { mode: 'merge' }))
      .rejects.toThrow('Invalid Base64 input.');
  });
});

describe('watchImportProgress', () => {
  it('reports the running import at each poll until stopped', async () => {
    const client = await loadClient();
    const readings = [
      { ok: true, running: false, done: 0, total: 0 },
      { ok: true, running: true, done: 10, total: 400 },
      { ok: true, running: true, done: 250, total: 400 },
      { ok: true, running: true, done: 400, total: 400 },
    ];
    shell.invoke.mockImplementation(async (command: string) => {
      if (command === 'db_import_progress') return readings.shift();
      return { ok: true };
    });
    vi.useFakeTimers();
    try {
      const seen: unknown[] = [];
      const stop = client.watchImportProgress((progress) => seen.push(progress));
      await vi.advanceTimersByTimeAsync(client.PROGRESS_POLL_MS * 3);
      stop();
      await vi.advanceTimersByTimeAsync(client.PROGRESS_POLL_MS * 3);
      expect(seen).toEqual([
        { done: 10, total: 400 },
        { done: 250, total: 400 },
      ]);
      expect(shell.invoke.mock.calls.filter(([command]) => command === 'db_import_progress')).toHaveLength(3);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('export', () => {
  const shellSays = (detail: unknown) => window.dispatchEvent(new CustomEvent('brennix-download', { detail }));

  it('decodes the export into an SQLite data object and offers it as brennix.db', async () => {
    const client = await loadClient();
    const blob = await client.exportDatabase();
    expect(blob.type).toBe('application/x-sqlite3');
    expect(new TextDecoder().decode(new Uint8Array(await blob.arrayBuffer()))).toBe(`${HEADER}rest of the file`);
  });

  it.each([
    ['saved', { path: '/home/ann/Downloads/brennix.db' }, 'Exported brennix.db to /home/ann/Downloads/brennix.db.'],
    ['not written', { error: 'Error opening file: Permission denied' }, 'Could not save brennix.db: Error opening file: Permission denied.'],
    ['a reason with its own stop', { error: 'No space left.' }, 'Could not save brennix.db: No space left.'],
    ['cancelled in the dialog', { cancelled: true }, null],
  ])('offers the file as brennix.db and tells what the shell did with it: %s', async (_case, detail, notice) => {
    const client = await loadClient();
    const createObjectURL = vi.fn(() => 'blob:brennix');
    const revokeObjectURL = vi.fn();
    vi.stubGlobal('URL', Object.assign(URL, { createObjectURL, revokeObjectURL }));
    const clicked: Array<{ download: string; href: string }> = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ download: this.download, href: this.href });
    });
    const offered = client.downloadDatabase();
    await vi.waitFor(() => expect(clicked).toEqual([{ download: 'brennix.db', href: 'blob:brennix' }]));
    expect(document.querySelectorAll('a')).toHaveLength(0);
    // The shell reads the file's address after the click: it stays until the shell answers.
    expect(revokeObjectURL).not.toHaveBeenCalled();
    shellSays(detail);
    expect(await offered).toBe(notice);
    expect(revokeObjectURL).toHaveBeenCalledWith('blob:brennix');
  });
});
