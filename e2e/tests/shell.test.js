import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import {
  BUILD_STAMP,
  callCommand,
  closeWindow,
  makeSandbox,
  startDisplay,
  startSession,
  waitForWindow,
  windowGeometry,
} from '../harness.js';

// Its own copy and home, so the store it opens is not the tester's.
const sandbox = makeSandbox('shell');

describe('the desktop window', () => {
  let display;
  let session;
  let browser;

  before(async () => {
    sandbox.prepare();
    display = await startDisplay();
    session = await startSession(display.display, { binary: sandbox.binary, env: sandbox.env });
    browser = session.browser;
    await browser.$('[data-testid="build-stamp"]').waitForExist({ timeout: 15000 });
  });

  after(async () => {
    await session?.stop();
    display?.stop();
    sandbox.remove();
  });

  it('opens one 1280x800 window titled Brennix showing the login frame', async () => {
    const id = await waitForWindow(display.display);
    const geometry = windowGeometry(display.display, id);
    assert.equal(geometry.WIDTH, '1280');
    assert.equal(geometry.HEIGHT, '800');
    assert.equal(await browser.getTitle(), 'Brennix');
    assert.ok((await browser.$('[data-testid="build-stamp"]').getText()).includes(BUILD_STAMP));
    // The logo is the SVG itself, loaded and drawn.
    const logo = await browser.execute(() => {
      const img = document.querySelector('img[alt="Brennix"]');
      return { src: img.currentSrc, loaded: img.complete && img.naturalWidth > 0 };
    });
    assert.match(logo.src, /\/brennix-logo\.svg$/);
    assert.equal(logo.loaded, true);
  });

  it('serves the page for the root, unknown paths and a bundle path with "/" added', async () => {
    const result = await browser.executeAsync((done) => {
      const main = document.querySelector('script[type="module"]').getAttribute('src').replace(/^\.\//, '');
      const read = (path) => fetch(path).then(async (r) => ({ type: r.headers.get('content-type'), text: await r.text() }));
      Promise.all([read('/'), read('/no/such/page'), read(`/${main}`), read(`/${main}/`), read('/brennix-logo.svg')])
        .then(([root, unknown, bundle, slashed, logo]) =>
          done({ root, unknown, bundle: bundle.text.length, slashed: slashed.text === bundle.text, slashedType: slashed.type, logoType: logo.type }),
        )
        .catch((failure) => done({ failure: String(failure) }));
    });
    assert.equal(result.failure, undefined);
    assert.match(result.root.text, /<title>Brennix<\/title>/);
    assert.equal(result.unknown.text, result.root.text);
    assert.match(result.root.type, /^text\/html/);
    assert.ok(result.bundle > 1000);
    assert.equal(result.slashed, true);
    assert.match(result.slashedType, /^text\/javascript/);
    assert.equal(result.logoType, 'image/svg+xml');
  });

  it('serves the engine as its own WebAssembly asset that compiles while it streams in', async () => {
    const result = await browser.executeAsync((done) => {
      // The bundle names the binary by its built name, beside itself.
      const main = document.querySelector('script[type="module"]').getAttribute('src');
      fetch(main)
        .then((reply) => reply.text())
        .then(async (bundle) => {
          const name = bundle.match(/brennix-engine-[\w-]+\.wasm/)?.[0];
          if (!name) return done({ failure: 'the bundle names no .wasm file' });
          const reply = await fetch(new URL(name, new URL(main, location.href)));
          const type = reply.headers.get('content-type');
          const module = await WebAssembly.compileStreaming(reply);
          done({ path: new URL(reply.url).pathname, type, exports: WebAssembly.Module.exports(module).length });
        })
        .catch((failure) => done({ failure: String(failure) }));
    });
    assert.equal(result.failure, undefined);
    assert.match(result.path, /^\/assets\/brennix-engine-[\w-]+\.wasm$/);
    assert.equal(result.type, 'application/wasm');
    assert.ok(result.exports > 0);
  });

  it('shows the not-found page for an unknown route and returns home', async () => {
    await browser.execute(() => {
      window.location.hash = '#/settings';
    });
    const line = await browser.$('p*=could not be found');
    await line.waitForExist({ timeout: 5000 });
    assert.equal(await line.getText(), 'The page "settings" could not be found in this application.');
    await browser.$('button=Go Home').click();
    await browser.$('[data-testid="build-stamp"]').waitForExist({ timeout: 5000 });
  });

  it('rejects bad command calls with texts that name the command or argument', async () => {
    const cases = [
      ['DB_INIT', {}, 'Command DB_INIT not found'],
      ['db_init ', {}, 'Command db_init  not found'],
      // The whole name counts; a NUL in the answer is written out.
      ['db_request\u0000x', { path: '/users', body: null }, 'Command db_request\\u0000x not found'],
      ['db_request', {}, 'invalid args `path` for command `db_request`: command db_request missing required key path'],
      [
        'lan_create_room',
        { hostName: 'Ann', roomName: 'Den', seats: [], optionsSummary: 5 },
        'invalid args `optionsSummary` for command `lan_create_room`: invalid type: integer `5`, expected a string',
      ],
      [
        'lan_create_room',
        { hostName: 'Ann', roomName: 'Den' },
        'invalid args `seats` for command `lan_create_room`: command lan_create_room missing required key seats',
      ],
    ];
    for (const [command, args, text] of cases) {
      assert.deepEqual(await callCommand(browser, command, args), { rejected: text }, command);
    }
  });

  it('carries store requests to the store, body absent or null alike', async () => {
    const opened = await callCommand(browser, 'db_request', { path: '/init', body: null });
    assert.equal(opened.resolved?.ok, true, JSON.stringify(opened));
    const absent = await callCommand(browser, 'db_request', { path: '/users' });
    const nulled = await callCommand(browser, 'db_request', { path: '/users', body: null });
    assert.equal(absent.rejected, undefined);
    assert.deepEqual(absent, nulled);
    const unknown = await callCommand(browser, 'db_request', { path: '/no/such/route', body: null });
    assert.equal(unknown.resolved?.ok, false);
    assert.equal(unknown.resolved?.error, 'Unknown route');
  });

  it('answers a deep save and a lone surrogate each with its own sentence', async () => {
    const made = await callCommand(browser, 'db_request', {
      path: '/users/create',
      body: { name: 'deep', password: 'pw', firstName: 'Dee', lastName: 'Pest' },
    });
    assert.equal(made.resolved?.ok, true, JSON.stringify(made));
    const userid = made.resolved.user.userid;
    // Built in the page, as the page's own saves are, and sent as the page
    // sends its arguments (JSON text), or as an object by another caller.
    const send = (depth, asObject = false, name = null) =>
      browser.executeAsync(
        (userid, depth, asObject, name, done) => {
          let state = { turn: 1 };
          for (let i = 1; i < depth; i += 1) state = [state];
          const args =
            name === null
              ? { path: '/matches/save', body: { userid, gameId: `deep-${depth}`, title: 'Deep', state } }
              : { path: '/users/login', body: { name, password: 'pw' } };
          window.webkit.messageHandlers.brennix
            .postMessage({ command: 'db_request', args: asObject ? args : JSON.stringify(args) })
            .then((answer) => done({ resolved: JSON.parse(answer) }))
            .catch((failure) => done({ rejected: failure instanceof Error ? failure.message : String(failure) }));
        },
        userid,
        depth,
        asObject,
        name,
      );
    const tooDeep = { rejected: 'The arguments of command `db_request` nest deeper than 256 levels.' };
    assert.deepEqual(await send(257), {
      resolved: { ok: false, error: 'This game cannot be saved: its state nests deeper than 256 levels.' },
    });
    assert.deepEqual(await send(5000), tooDeep);
    assert.deepEqual(await send(20000), tooDeep);
    assert.deepEqual(await send(5000, true), tooDeep);
    assert.deepEqual(await send(0, false, 'a\ud800b'), { rejected: 'The arguments of command `db_request` are not valid text.' });
    assert.equal((await send(256)).resolved?.game_id, 'deep-256');
  });

  it('makes a room with lan_create_room given seats null, and reports its LAN server', async () => {
    const outcome = await callCommand(browser, 'lan_create_room', { hostName: 'Ann', roomName: 'Den', seats: null });
    assert.equal(outcome.rejected, undefined);
    // The program runs its own LAN server here, so the room is made at once.
    const room = outcome.resolved;
    assert.equal(room.ok, true, JSON.stringify(room));
    assert.match(room.code, /^[ABCDEFGHJKLMNPQRSTUVWXYZ23456789]{4}$/);
    assert.match(room.hostToken, /^[0-9a-f]{24}$/);
    assert.equal(room.port, 17422);
    assert.ok(Array.isArray(room.addresses));
    const status = await callCommand(browser, 'lan_status', {});
    assert.deepEqual(
      { ok: status.resolved.ok, embedded: status.resolved.embedded, error: status.resolved.error, port: status.resolved.port },
      { ok: true, embedded: true, error: null, port: 17422 },
    );
  });
});

describe('closing the window', () => {
  it('ends the program with exit status 0', async () => {
    sandbox.prepare();
    const display = await startDisplay();
    try {
      const program = spawn(sandbox.binary, [], { env: { ...process.env, ...sandbox.env, DISPLAY: display.display }, stdio: 'ignore' });
      const id = await waitForWindow(display.display);
      closeWindow(display.display, id);
      const [code] = await once(program, 'exit');
      assert.equal(code, 0);
    } finally {
      display.stop();
      sandbox.remove();
    }
  });
});
