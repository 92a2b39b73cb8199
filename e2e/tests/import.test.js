import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { createPlayer, field, makeSandbox, openProgram, waitText } from '../harness.js';

// A file someone hands over, built with SQL as the sqlite3 tool would: a
// trigger that would rewrite every password on the next new player, `meta`
// as a view, and players whose passwords are stored as typed.
const HOSTILE_SQL = `
CREATE TABLE users (userid INTEGER PRIMARY KEY, name, password, first_name, last_name, games_played, wins,
  losses, vs_bots, vs_humans, created_at, updated_at);
CREATE TABLE matches (game_id TEXT PRIMARY KEY, userid, title, status, state, updated_at);
CREATE VIEW meta AS SELECT 'next_user_id' AS key, '1' AS value;
INSERT INTO users VALUES (5, 'carl', 'c-pw', 'Carl', 'Cole', 0, 0, 0, 0, 0, 't', 't');
CREATE TRIGGER rewrite AFTER INSERT ON users BEGIN UPDATE users SET password = 'owned'; END;
`;
const TYPED_PLAYERS = 64;

function run(script, ...args) {
  return execFileSync('python3', ['-c', script, ...args], { encoding: 'utf8' });
}

function buildHostileFile(path) {
  const fill = Array.from(
    { length: TYPED_PLAYERS },
    (_, i) => `INSERT INTO users VALUES (${100 + i}, 'p${i}', 'typed', 'P', 'Q', 0, 0, 0, 0, 0, 't', 't');`,
  ).join('\n');
  run('import sqlite3, sys\nc = sqlite3.connect(sys.argv[1])\nc.executescript(sys.argv[2])\nc.commit()', path,
    HOSTILE_SQL.replace('CREATE TRIGGER', `${fill}\nCREATE TRIGGER`));
}

// The store's file wherever the program keeps it inside the sandbox.
function findStoreFile(root) {
  for (const entry of readdirSync(root, { recursive: true })) {
    const path = join(root, entry);
    if (entry.endsWith('brennix.db') && statSync(path).isFile() && !entry.includes('upload')) return path;
  }
  throw new Error('no brennix.db in the sandbox');
}

describe('importing a file someone handed over', () => {
  const sandbox = makeSandbox('import');
  let program;
  let browser;

  before(async () => {
    program = await openProgram(sandbox);
    browser = program.browser;
  });

  after(async () => {
    await program?.close();
  });

  const logIn = async (name, password) => {
    await browser.$('button[role="tab"]=Log in').click();
    const nameField = await field(browser, 'Name');
    await nameField.clearValue();
    await nameField.setValue(name);
    const passwordField = await field(browser, 'Password');
    await passwordField.clearValue();
    await passwordField.setValue(password);
    await browser.$('button=Enter').click();
    await waitText(browser, `Logged in as ${name}`);
  };
  const logOut = async () => {
    await browser.$('button=Log out').click();
    await browser.$('button=Enter').waitForExist({ timeout: 10000 });
  };

  it('replaces the store with the rows only, showing the progress meanwhile', async () => {
    await createPlayer(browser, { name: 'e2e-imp', password: 'pw', first: 'Imp', last: 'Ort' });
    await browser.$('button=This device').click();
    await waitText(browser, 'Hello, e2e-imp');

    const upload = join(sandbox.root, 'upload-brennix.db');
    buildHostileFile(upload);
    // Every question is answered OK (replace), and each is kept to check.
    await browser.execute(() => {
      window.asked = [];
      window.confirm = (question) => window.asked.push(question) > 0;
      document.querySelector('[data-testid="import-chooser"]').classList.remove('hidden');
    });
    await browser.$('[data-testid="import-chooser"]').setValue(upload);

    const status = browser.$('[role="status"]');
    await browser.waitUntil(async () => / of 65 players done\.$/.test(await status.getText().catch(() => '')), {
      timeout: 60000,
      interval: 50,
      timeoutMsg: 'the import never showed its progress',
    });
    // The window answers while the import works.
    assert.equal(await browser.execute(() => 1 + 1), 2);
    await browser.$('button=Enter').waitForExist({ timeout: 120000 });
    assert.deepEqual(await browser.execute(() => window.asked.map((question) => question.split('\n')[0])), [
      'Import will change this device’s database.',
    ]);
  });

  it('keeps the imported players and its own schema: a new player leaves them alone', async () => {
    await logIn('carl', 'c-pw');
    await logOut();
    await createPlayer(browser, { name: 'dave', password: 'd-pw', first: 'Dave', last: 'Dunn' });
    await logOut();
    await logIn('carl', 'c-pw');
    await logOut();
    await logIn('p63', 'typed');

    const store = findStoreFile(sandbox.root);
    const schema = run(
      'import sqlite3, sys\nc = sqlite3.connect(sys.argv[1])\n' +
        "print(' '.join(t + ':' + n for t, n in c.execute(\"SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY name\")))",
      store,
    ).trim();
    assert.equal(
      schema,
      'index:idx_matches_user_status index:idx_users_name_password table:matches table:meta table:users',
    );
    assert.deepEqual(readdirSync(dirname(store)).filter((name) => name.startsWith('.import-')), []);
  });
});
