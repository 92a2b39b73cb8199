import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { BINARY, REMEMBER_KEY, ensurePlayer, logIn, reloadToLogin, startDisplay, startSession } from '../harness.js';

// The program keeps its store and its page data under the user's data
// directory, so this file runs its own copy with its own home: nothing is
// shared with other runs. Each case starts on a freshly loaded login screen
// and makes the players it needs, so one failing case leaves the others
// their own start.
const root = mkdtempSync(join(tmpdir(), 'brennix-login-e2e-'));
const binary = join(root, 'bin', 'brennix');
const dataHome = join(root, 'data');
const env = { HOME: join(root, 'home'), XDG_DATA_HOME: dataHome, DBUS_SESSION_BUS_ADDRESS: '' };

const NAME = 'e2e-ann';
const PASSWORD = 'first pass';
const NEW_PASSWORD = 'second pass';
const ANN = { name: NAME, password: PASSWORD, first: 'Ann', last: 'Lee' };
// The player whose password is reset, so that Ann's stays as the other cases expect it.
const BO = { name: 'e2e-bo', password: 'bo pass', first: 'Bo', last: 'Reed' };

describe('logging in', () => {
  let display;
  let session;
  let browser;

  async function launch() {
    session = await startSession(display.display, { binary, env });
    browser = session.browser;
    await browser.$('[data-testid="build-stamp"]').waitForExist({ timeout: 15000 });
  }

  const tab = (name) => browser.$(`button[role="tab"]=${name}`).click();
  const field = (label) => browser.$(`//label[span[normalize-space()="${label}"]]//input`);
  const fill = async (label, value) => {
    const input = await field(label);
    await input.clearValue();
    if (value) await input.setValue(value);
  };
  const rememberBox = () => browser.$('//label[normalize-space()="Remember name and password"]/input');
  const errorLine = async () => {
    const line = await browser.$('[role="alert"]');
    await line.waitForExist({ timeout: 5000 });
    return line.getText();
  };
  const waitText = (text) => browser.$(`//*[normalize-space()="${text}"]`).waitForExist({ timeout: 10000 });
  const remembered = () => browser.execute((key) => localStorage.getItem(key), REMEMBER_KEY);
  const logOutFromModes = async () => {
    await browser.$('button=Log out').click();
    await browser.$('button=Enter').waitForExist({ timeout: 5000 });
  };

  before(async () => {
    mkdirSync(join(root, 'bin'), { recursive: true });
    mkdirSync(env.HOME, { recursive: true });
    copyFileSync(BINARY, binary);
    display = await startDisplay();
    await launch();
  });

  after(async () => {
    await session?.stop();
    display?.stop();
    rmSync(root, { recursive: true, force: true });
  });

  it('shows the store\'s texts for empty fields and a new player without names', async () => {
    await reloadToLogin(browser);
    await browser.$('button=Enter').click();
    assert.equal(await errorLine(), 'Name or password does not match.');
    await tab('New player');
    await browser.$('button=Create player').click();
    assert.equal(await errorLine(), 'Fill name, password, and both full-name fields.');
  });

  it('creates a player, remembered with no plain password on disk', async () => {
    await reloadToLogin(browser);
    await tab('New player');
    await fill('Name', NAME);
    await fill('Password', PASSWORD);
    await fill('First name', 'Ann');
    await fill('Last name', 'Lee');
    await rememberBox().click();
    await browser.$('button=Create player').click();
    await waitText(`Logged in as ${NAME}`);

    const record = JSON.parse(await remembered());
    assert.equal(record.name, NAME);
    assert.equal(record.password, undefined);
    assert.match(record.sealed, /^bxs1\.file\./);
    assert.ok(!JSON.stringify(record).includes(PASSWORD));
    const key = join(dataHome, 'org.brennix.Brennix', 'login.key');
    assert.equal(statSync(key).mode & 0o777, 0o600);
    assert.equal(statSync(key).size, 32);
    // The store is the user's data, not the program's folder.
    assert.ok(readdirSync(join(dataHome, 'org.brennix.Brennix', 'database')).includes('brennix.db'));
    assert.ok(!existsSync(join(root, 'bin', 'database')));
  });

  it('shows the statistics of a new player on the home screen', async () => {
    await reloadToLogin(browser);
    await ensurePlayer(browser, ANN);
    await logIn(browser, ANN);
    await browser.$('button=This device').click();
    await waitText(`Hello, ${NAME}`);
    assert.equal(await browser.$('[data-testid="stat-Played"]').getText(), '0');
    assert.equal(await browser.$('[data-testid="stat-Win rate"]').getText(), '—');
    await waitText('vs bots 0 · vs humans 0');
    await waitText('No open games.');
    await browser.$('button=Log out').click();
    await browser.$('button=Enter').waitForExist({ timeout: 5000 });
  });

  it('refuses a wrong password', async () => {
    await reloadToLogin(browser);
    await ensurePlayer(browser, ANN);
    await fill('Name', NAME);
    await fill('Password', 'not it');
    await browser.$('button=Enter').click();
    assert.equal(await errorLine(), 'Name or password does not match.');
  });

  it('remembers the login across a restart of the program', async () => {
    await reloadToLogin(browser);
    await ensurePlayer(browser, ANN);
    await rememberBox().click();
    await logIn(browser, ANN);
    await session.stop();
    // Whatever the web view wrote to disk holds the password only sealed.
    const files = readdirSync(dataHome, { recursive: true }).map((entry) => join(dataHome, entry));
    assert.ok(files.some((file) => file.includes('webview')));
    for (const file of files) {
      let bytes;
      try {
        bytes = readFileSync(file);
      } catch {
        continue; // a directory, or a journal the closing program just removed
      }
      assert.ok(!bytes.includes(PASSWORD), file);
    }
    await launch();
    const name = await field('Name');
    await browser.waitUntil(async () => (await name.getValue()) === NAME, { timeout: 5000 });
    assert.equal(await (await field('Password')).getValue(), PASSWORD);
    assert.equal(await rememberBox().isSelected(), true);
    await browser.$('button=Enter').click();
    await waitText(`Logged in as ${NAME}`);
    await logOutFromModes();
  });

  it('resets a forgotten password and logs in with the new one only', async () => {
    await reloadToLogin(browser);
    await ensurePlayer(browser, BO);
    await tab('Forgot');
    await browser.$('button=Set new password').click();
    assert.equal(await errorLine(), 'Enter both name fields and a new password.');
    await fill('First name', BO.first);
    await fill('Last name', BO.last);
    await fill('New password', NEW_PASSWORD);
    await rememberBox().click();
    await browser.$('button=Set new password').click();
    await waitText(`Logged in as ${BO.name}`);
    assert.ok(!(await remembered()).includes(NEW_PASSWORD));
    await logOutFromModes();

    // The login screen opens the remembered login after its first draw.
    const password = await field('Password');
    await browser.waitUntil(async () => (await password.getValue()) === NEW_PASSWORD, { timeout: 5000 });
    await fill('Password', BO.password);
    await browser.$('button=Enter').click();
    assert.equal(await errorLine(), 'Name or password does not match.');
    await fill('Password', NEW_PASSWORD);
    await browser.$('button=Enter').click();
    await waitText(`Logged in as ${BO.name}`);
  });

  it('forgets the login as soon as the box is unticked', async () => {
    await reloadToLogin(browser);
    await ensurePlayer(browser, ANN);
    await rememberBox().click();
    await logIn(browser, ANN);
    await logOutFromModes();
    assert.notEqual(await remembered(), null);
    await browser.waitUntil(() => rememberBox().isSelected(), { timeout: 5000 });
    await rememberBox().click();
    assert.equal(await remembered(), null);
  });
});
