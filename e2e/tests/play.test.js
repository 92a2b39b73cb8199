import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { BINARY, screenshot, startDisplay, startSession, waitForWindow } from '../harness.js';

// Its own copy of the program and its own home, as in the login test, so
// the store and the page data start empty.
const root = mkdtempSync(join(tmpdir(), 'brennix-play-e2e-'));
const binary = join(root, 'bin', 'brennix');
const env = { HOME: join(root, 'home'), XDG_DATA_HOME: join(root, 'data'), DBUS_SESSION_BUS_ADDRESS: '' };
// The play screen's picture is kept for review.
const artifacts = process.env.BRENNIX_E2E_ARTIFACTS ?? fileURLToPath(new URL('../../build/e2e-artifacts/', import.meta.url));

describe('starting a game on this device', () => {
  let display;
  let session;
  let browser;

  const field = (label) => browser.$(`//label[span[normalize-space()="${label}"]]//input`);
  const waitText = (text) => browser.$(`//*[normalize-space()="${text}"]`).waitForExist({ timeout: 10000 });
  // A range control moved with the keyboard, one step per key.
  const slide = async (label, key, times) => {
    const control = await browser.$(`input[type="range"][aria-label="${label}"]`);
    await browser.execute((el) => el.focus(), control);
    for (let i = 0; i < times; i += 1) await browser.keys(key);
  };

  before(async () => {
    mkdirSync(join(root, 'bin'), { recursive: true });
    mkdirSync(env.HOME, { recursive: true });
    mkdirSync(artifacts, { recursive: true });
    copyFileSync(BINARY, binary);
    display = await startDisplay();
    session = await startSession(display.display, { binary, env });
    browser = session.browser;
    await browser.$('[data-testid="build-stamp"]').waitForExist({ timeout: 15000 });
  });

  after(async () => {
    await session?.stop();
    display?.stop();
    rmSync(root, { recursive: true, force: true });
  });

  it('creates a player and opens the set-up screen', async () => {
    await browser.$('button[role="tab"]=New player').click();
    await (await field('Name')).setValue('e2e-pia');
    await (await field('Password')).setValue('board pass');
    await (await field('First name')).setValue('Pia');
    await (await field('Last name')).setValue('Moss');
    await browser.$('button=Create player').click();
    await waitText('Logged in as e2e-pia');
    await browser.$('button=This device').click();
    await browser.$('button=New game').click();
    await browser.$('button=Start Game').waitForExist({ timeout: 10000 });
  });

  it('shows the chosen board size, players and points target on the play screen', async () => {
    await browser.$('button*=Large').click();
    await slide('Human players', 'ArrowRight', 1);
    await slide('Bot players', 'ArrowRight', 1);
    await browser.$('button[aria-label="One point less"]').click();
    await browser.$('button[aria-label="One point less"]').click();
    await browser.$('button=Start Game').click();

    await browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 10000 });
    const tiles = await browser.$$('[data-layer="tiles"] [data-hex]');
    assert.equal(tiles.length, 61);
    const cards = await browser.$$('[data-testid="player-list"] [data-testid^="player-card-"]');
    assert.equal(cards.length, 6);
    await waitText('to 8 VP');
    await waitText('This device');

    // Two animation frames: the web view has painted the new screen.
    await browser.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    const window = await waitForWindow(display.display);
    screenshot(display.display, join(artifacts, 'play-screen.png'), window);
  });
});
