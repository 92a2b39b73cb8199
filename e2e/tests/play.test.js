import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  createPlayer,
  ensurePlayer,
  keepPicture,
  logIn,
  makeSandbox,
  openProgram,
  reloadToLogin,
  slide as harnessSlide,
  waitText as harnessWaitText,
} from '../harness.js';

// Its own copy of the program and its own home, as in the login test, so
// the store and the page data start empty. Each case starts on a freshly
// loaded login screen, so one failing case leaves the next its own start.
const sandbox = makeSandbox('play');
const PIA = { name: 'e2e-pia', password: 'board pass', first: 'Pia', last: 'Moss' };

describe('starting a game on this device', () => {
  let program;
  let browser;

  const waitText = (text) => harnessWaitText(browser, text);
  const slide = (label, key, times) => harnessSlide(browser, label, key, times);
  const openSetup = async () => {
    await browser.$('button=This device').click();
    await browser.$('button=New game').click();
    await browser.$('button=Start Game').waitForExist({ timeout: 10000 });
  };

  before(async () => {
    program = await openProgram(sandbox);
    browser = program.browser;
  });

  after(() => program?.close());

  it('creates a player and opens the set-up screen', async () => {
    await reloadToLogin(browser);
    await createPlayer(browser, PIA);
    await openSetup();
  });

  it('shows the chosen board size, players and points target on the play screen', async () => {
    await reloadToLogin(browser);
    await ensurePlayer(browser, PIA);
    await logIn(browser, PIA);
    await openSetup();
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

    // The play screen's picture is kept for review.
    await keepPicture(program, 'play-screen.png');
  });
});
