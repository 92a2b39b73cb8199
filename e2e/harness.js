// Starts the real program for end-to-end tests: a virtual display (Xvfb),
// WebKitWebDriver, and a WebDriver session that launches Brennix with
// --automation. Meant to run inside a loopback-only network namespace.
import { spawn, execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { remote } from 'webdriverio';

// Xvfb has only Mesa's software GL, whose GPU painting path crashes WebKit's
// painting threads now and then; paint on the CPU, as a virtual display
// gains nothing from GL anyway. Every process started below inherits this.
process.env.WEBKIT_SKIA_ENABLE_CPU_RENDERING ??= '1';

// Absolute, as the driver launches it from its own directory.
export const BINARY = resolve(process.env.BRENNIX_BINARY ?? new URL('../build/native/bin/brennix', import.meta.url).pathname);
const DRIVER_PORT = 4444;

async function waitFor(check, what, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (await check()) return;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}`);
}

// The build stamp every screen shows, read from the frontend's one constant.
export const BUILD_STAMP = readFileSync(new URL('../web/src/app/constants.ts', import.meta.url), 'utf8').match(
  /buildStamp = '([^']+)'/,
)[1];

export async function startDisplay() {
  let number = 40;
  while (existsSync(`/tmp/.X11-unix/X${number}`) || existsSync(`/tmp/.X${number}-lock`)) number += 1;
  const display = `:${number}`;
  const server = spawn('Xvfb', [display, '-screen', '0', '1400x900x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  await waitFor(() => existsSync(`/tmp/.X11-unix/X${number}`), 'Xvfb');
  return {
    display,
    stop: () => server.kill(),
  };
}

// X11 helpers that look at the real window, as a user would see it.
export function visibleWindows(display, title) {
  try {
    const out = execFileSync('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], {
      env: { ...process.env, DISPLAY: display },
      encoding: 'utf8',
    });
    return out.split('\n').filter(Boolean);
  } catch {
    return [];
  }
}

export function windowGeometry(display, id) {
  const out = execFileSync('xdotool', ['getwindowgeometry', '--shell', id], {
    env: { ...process.env, DISPLAY: display },
    encoding: 'utf8',
  });
  return Object.fromEntries(out.trim().split('\n').map((line) => line.split('=')));
}

export function closeWindow(display, id) {
  execFileSync('python3', [new URL('./tools/close_window.py', import.meta.url).pathname, id], {
    env: { ...process.env, DISPLAY: display },
  });
}

// The whole screen, or one window (its X id) at its own size.
export function screenshot(display, file, windowId = 'root') {
  execFileSync('import', ['-window', windowId, file], { env: { ...process.env, DISPLAY: display } });
}

export async function waitForWindow(display, title = 'Brennix') {
  let ids = [];
  await waitFor(() => (ids = visibleWindows(display, title)).length > 0, `the window "${title}"`);
  return ids[0];
}

// Starts WebKitWebDriver on a display; the browsers its sessions launch
// inherit `env`. With `netns` the driver runs in that network namespace and
// is reached at `driverHost` (an address of a link the test made to it).
export async function startDriver(display, env = {}, { netns, driverHost = '127.0.0.1' } = {}) {
  const driverArgs = [`--port=${DRIVER_PORT}`, ...(netns ? ['--host=all'] : [])];
  const [command, args] = netns ? ['ip', ['netns', 'exec', netns, 'WebKitWebDriver', ...driverArgs]] : ['WebKitWebDriver', driverArgs];
  const driver = spawn(command, args, {
    env: { ...process.env, ...env, DISPLAY: display },
    stdio: process.env.BRENNIX_E2E_DEBUG ? 'inherit' : 'ignore',
  });
  try {
    await waitFor(async () => {
      try {
        const reply = await fetch(`http://${driverHost}:${DRIVER_PORT}/status`);
        return reply.ok;
      } catch {
        return false;
      }
    }, 'WebKitWebDriver');
  } catch (failure) {
    // A driver nobody reaches would keep the test's process alive.
    driver.kill();
    throw failure;
  }
  return { stop: () => driver.kill() };
}

// A session of the running driver: it launches `binary` with `args` and
// drives its view.
export function openSession(binary, args, driverHost = '127.0.0.1') {
  return remote({
    hostname: driverHost,
    port: DRIVER_PORT,
    path: '/',
    logLevel: 'silent',
    capabilities: {
      'webkitgtk:browserOptions': { binary, args },
    },
  });
}

// Ends a session; the browser may already have ended.
export async function closeSession(browser) {
  try {
    await browser.deleteSession();
  } catch {
    // Nothing left to end.
  }
}

// Starts the program under WebKitWebDriver and opens a session on its view.
// `binary` and `env` let a test run its own copy with its own data
// directories (the store lives in the user's data directory); `netns` and
// `driverHost` are startDriver's.
export async function startSession(display, { binary = BINARY, env = {}, netns, driverHost = '127.0.0.1' } = {}) {
  const driver = await startDriver(display, env, { netns, driverHost });
  const browser = await openSession(binary, ['--automation'], driverHost);
  return {
    browser,
    async stop() {
      await closeSession(browser);
      driver.stop();
    },
  };
}

// Calls a native command through the page's channel, its arguments as JSON
// text as the page sends them, and reports how it ended.
export async function callCommand(browser, command, args) {
  return browser.executeAsync(
    (command, args, done) => {
      window.webkit.messageHandlers.brennix
        .postMessage({ command, args: JSON.stringify(args) })
        .then((answer) => done({ resolved: JSON.parse(answer) }))
        .catch((failure) => done({ rejected: failure instanceof Error ? failure.message : String(failure) }));
    },
    command,
    args,
  );
}

// A private copy of the program with its own home and data directories, so
// its store and its page data start empty and no keyring is reached. The
// copy has no store of an earlier build beside it, so none is moved into
// the sandbox from the build tree.
export function makeSandbox(name) {
  const root = mkdtempSync(join(tmpdir(), `brennix-${name}-e2e-`));
  const binary = join(root, 'bin', 'brennix');
  const env = { HOME: join(root, 'home'), XDG_DATA_HOME: join(root, 'data'), DBUS_SESSION_BUS_ADDRESS: '' };
  return {
    root,
    binary,
    env,
    prepare() {
      mkdirSync(join(root, 'bin'), { recursive: true });
      mkdirSync(env.HOME, { recursive: true });
      copyFileSync(BINARY, binary);
    },
    remove: () => rmSync(root, { recursive: true, force: true }),
  };
}

// Where screenshots kept for review go.
export const ARTIFACTS =
  process.env.BRENNIX_E2E_ARTIFACTS ?? fileURLToPath(new URL('../build/e2e-artifacts/', import.meta.url));

// The input inside the form label that reads `label`.
export const field = (browser, label) => browser.$(`//label[span[normalize-space()="${label}"]]//input`);
export const waitText = (browser, text) =>
  browser.$(`//*[normalize-space()="${text}"]`).waitForExist({ timeout: 10000 });

// Where the login screen keeps the remembered login, read from the
// frontend's one constant.
export const REMEMBER_KEY = readFileSync(new URL('../web/src/app/rememberedLogin.ts', import.meta.url), 'utf8').match(
  /REMEMBER_KEY = '([^']+)'/,
)[1];

// A fresh load of the page in the running program, so that a case starts on
// the login screen whatever the case before it left behind: nobody logged
// in and, unless `keepRemembered`, no remembered login.
export async function reloadToLogin(browser, { keepRemembered = false } = {}) {
  if (!keepRemembered) await browser.execute((key) => localStorage.removeItem(key), REMEMBER_KEY);
  await browser.refresh();
  await browser.$('button=Enter').waitForExist({ timeout: 15000 });
}

// A player put straight into the store, unless one with that name and
// password is there already: for the cases that are about something else
// than making one.
export async function ensurePlayer(browser, { name, password, first, last }) {
  const store = (path, body) => callCommand(browser, 'db_request', { path, body });
  if ((await store('/users/login', { name, password })).resolved?.ok === true) return;
  const made = await store('/users/create', { name, password, firstName: first, lastName: last });
  if (made.resolved?.ok !== true) throw new Error(`could not make the player ${name}: ${JSON.stringify(made)}`);
}

// Changes a game saved under `title` in the store of the player `userid`
// with `edit(state)` and loads it from the play screen's header, as a
// person would load a save. Answers the edited state.
export async function editSavedGame(browser, { userid, title, edit }) {
  const store = async (path, body) => (await callCommand(browser, 'db_request', { path, body })).resolved;
  const save = (await store('/matches/open', { userid })).find((s) => s.title === title);
  if (!save) throw new Error(`no save "${title}" in the store`);
  const state = typeof save.state === 'string' ? JSON.parse(save.state) : save.state;
  await edit(state);
  const saved = await store('/matches/save', { userid, gameId: save.game_id, state, title });
  if (!saved || saved.ok === false) throw new Error(`the edited game was not saved: ${JSON.stringify(saved)}`);
  await browser.$('//*[@data-testid="play-header"]//button[normalize-space()="Load"]').click();
  await browser.$(`//*[@role="dialog"]//button[.//span[normalize-space()="${title}"]]`).click();
  await browser.$('//*[@role="dialog"]//h2[normalize-space()="Load game"]').waitForExist({ reverse: true, timeout: 10000 });
  return state;
}

// Logs in on the login screen, as a person would.
export async function logIn(browser, { name, password }) {
  await (await field(browser, 'Name')).setValue(name);
  await (await field(browser, 'Password')).setValue(password);
  await browser.$('button=Enter').click();
  await waitText(browser, `Logged in as ${name}`);
}

// Creates a player on the login screen, as a person would, and waits until
// the program says who is logged in.
export async function createPlayer(browser, { name, password, first, last }) {
  await browser.$('button[role="tab"]=New player').click();
  await (await field(browser, 'Name')).setValue(name);
  await (await field(browser, 'Password')).setValue(password);
  await (await field(browser, 'First name')).setValue(first);
  await (await field(browser, 'Last name')).setValue(last);
  await browser.$('button=Create player').click();
  await waitText(browser, `Logged in as ${name}`);
}

// A sandbox's program on its own virtual display, its first screen drawn.
// `close()` ends the session and the display and removes the sandbox (kept
// with {keep: true}, so the same program can start again); a start that
// fails cleans up the same way before it rethrows. `where` holds the
// session's network namespace, as startSession takes it.
export async function openProgram(sandbox, where = {}) {
  sandbox.prepare();
  let display;
  let session;
  const close = async ({ keep = false } = {}) => {
    await session?.stop();
    display?.stop();
    if (!keep) sandbox.remove();
  };
  try {
    display = await startDisplay();
    session = await startSession(display.display, { binary: sandbox.binary, env: sandbox.env, ...where });
    await session.browser.$('[data-testid="build-stamp"]').waitForExist({ timeout: 15000 });
  } catch (failure) {
    await close();
    throw failure;
  }
  return { display, browser: session.browser, close };
}

// A range control moved with the keyboard, one step per key.
export async function slide(browser, label, key, times) {
  const control = await browser.$(`input[type="range"][aria-label="${label}"]`);
  await browser.execute((el) => el.focus(), control);
  for (let i = 0; i < times; i += 1) await browser.keys(key);
}

// Two animation frames: the web view has painted the latest change.
export const painted = (browser) => browser.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(done)));

// Keeps a picture of the program's window for review in ARTIFACTS.
export async function keepPicture(program, name) {
  mkdirSync(ARTIFACTS, { recursive: true });
  await painted(program.browser);
  screenshot(program.display.display, join(ARTIFACTS, name), await waitForWindow(program.display.display));
}
