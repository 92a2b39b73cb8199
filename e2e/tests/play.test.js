import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  ARTIFACTS,
  createPlayer,
  makeSandbox,
  screenshot,
  startDisplay,
  startSession,
  waitForWindow,
  waitText as harnessWaitText,
} from '../harness.js';

// Its own copy of the program and its own home, as in the login test, so
// the store and the page data start empty.
const sandbox = makeSandbox('play');
// The play screen's picture is kept for review.
const artifacts = ARTIFACTS;

describe('starting a game on this device', () => {
  let display;
  let session;
  let browser;

  const waitText = (text) => harnessWaitText(browser, text);
  // A range control moved with the keyboard, one step per key.
  const slide = async (label, key, times) => {
    const control = await browser.$(`input[type="range"][aria-label="${label}"]`);
    await browser.execute((el) => el.focus(), control);
    for (let i = 0; i < times; i += 1) await browser.keys(key);
  };

  before(async () => {
    sandbox.prepare();
    mkdirSync(artifacts, { recursive: true });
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

  it('creates a player and opens the set-up screen', async () => {
    await createPlayer(browser, { name: 'e2e-pia', password: 'board pass', first: 'Pia', last: 'Moss' });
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
