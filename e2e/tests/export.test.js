import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { callCommand, createPlayer, ensurePlayer, makeSandbox, openProgram, waitText } from '../harness.js';

// Every player and save of an SQLite file, in id order, as one JSON text;
// the file is only read.
function rowsOf(path) {
  return execFileSync(
    'python3',
    [
      '-c',
      'import json, sqlite3, sys\n' +
        "c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n" +
        "users = c.execute('SELECT * FROM users ORDER BY userid').fetchall()\n" +
        "matches = c.execute('SELECT * FROM matches ORDER BY game_id').fetchall()\n" +
        "print(json.dumps({'users': users, 'matches': matches}))",
      path,
    ],
    { encoding: 'utf8' },
  );
}

// Home → "Export brennix.db" under automation: no dialog, the file goes to the
// user's Downloads folder, and the home screen says where.
describe('exporting the store', () => {
  const sandbox = makeSandbox('export');
  const downloads = join(sandbox.root, 'home', 'Downloads');
  sandbox.env.XDG_CONFIG_HOME = join(sandbox.root, 'config');
  let program;
  let browser;

  before(async () => {
    mkdirSync(sandbox.env.XDG_CONFIG_HOME, { recursive: true });
    writeFileSync(join(sandbox.env.XDG_CONFIG_HOME, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
    program = await openProgram(sandbox);
    browser = program.browser;
  });

  after(async () => {
    await program?.close();
  });

  it('writes the whole store to Downloads/brennix.db, which SQLite opens with the same players and saves', async () => {
    await createPlayer(browser, { name: 'e2e-exp', password: 'pw', first: 'Ex', last: 'Port' });
    await ensurePlayer(browser, { name: 'e2e-other', password: 'pw2', first: 'Oth', last: 'Er' });
    const me = (await callCommand(browser, 'db_request', { path: '/users/login', body: { name: 'e2e-exp', password: 'pw' } })).resolved.user;
    const saved = await callCommand(browser, 'db_request', {
      path: '/matches/save',
      body: { userid: me.userid, gameId: 'e2e-export-game', state: { phase: 'roll', turn: 3 }, title: 'Kept game' },
    });
    assert.notEqual(saved.resolved?.ok, false, JSON.stringify(saved));
    await browser.$('button=This device').click();
    await waitText(browser, 'Hello, e2e-exp');

    await browser.$('button=Export brennix.db').click();
    const exported = join(downloads, 'brennix.db');
    await waitText(browser, `Exported brennix.db to ${exported}.`);

    const store = join(sandbox.env.XDG_DATA_HOME, 'org.brennix.Brennix', 'database', 'brennix.db');
    const rows = rowsOf(exported);
    assert.equal(rows, rowsOf(store));
    const { users, matches } = JSON.parse(rows);
    assert.deepEqual(users.map((u) => u[1]).sort(), ['e2e-exp', 'e2e-other']);
    assert.deepEqual(matches.map((m) => [m[0], m[2]]), [['e2e-export-game', 'Kept game']]);
  });
});
