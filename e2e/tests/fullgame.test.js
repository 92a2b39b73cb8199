import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  createPlayer,
  keepPicture as harnessKeepPicture,
  makeSandbox,
  openProgram,
  painted as harnessPainted,
  slide as harnessSlide,
  waitText as harnessWaitText,
} from '../harness.js';
import { corner, middleOf as middleOnScreen, mouseClick as clickOnScreen, panelButton as turnButton, person, readScreen } from '../person.js';

// One person and two bots play a whole game on the smallest board to five
// points. The test acts only as a person at the screen would: it looks at
// what the screen shows and clicks highlighted corners and sides, the turn
// panel's buttons and the dialogs' buttons.
const sandbox = makeSandbox('fullgame');

// Generous bounds: the bots pause 750 ms before each of their moves.
const MAX_STEPS = 4000;
const GAME_TIMEOUT_MS = 20 * 60 * 1000;

describe('a whole game against two bots', () => {
  let program;
  let browser;

  const waitText = (text) => harnessWaitText(browser, text);
  const slide = (label, key, times) => harnessSlide(browser, label, key, times);
  const played = async () => Number(await browser.$('[data-testid="stat-Played"]').getText());
  const panelButton = (label) => turnButton(browser, label);
  const middleOf = (selector) => middleOnScreen(browser, selector);
  const mouseClick = (selector) => clickOnScreen(browser, selector);
  const painted = () => harnessPainted(browser);
  const keepPicture = (name) => harnessKeepPicture(program, name);

  let playedBefore;

  before(async () => {
    program = await openProgram(sandbox);
    browser = program.browser;
  });

  after(() => program?.close());

  it('starts a game on the smallest board with two bots and five points to win', async () => {
    await createPlayer(browser, { name: 'e2e-rue', password: 'whole game', first: 'Rue', last: 'Oak' });
    await browser.$('button=This device').click();
    await browser.$('[data-testid="stat-Played"]').waitForExist({ timeout: 10000 });
    playedBefore = await played();

    await browser.$('button=New game').click();
    await browser.$('button=Start Game').waitForExist({ timeout: 10000 });
    await browser.$('button*=Small').click();
    await slide('Bot players', 'ArrowLeft', 1);
    for (let i = 0; i < 5; i += 1) await browser.$('button[aria-label="One point less"]').click();
    await browser.$('button=Start Game').click();

    await browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 10000 });
    await waitText('to 5 VP');
    const cards = await browser.$$('[data-testid="player-list"] [data-testid^="player-card-"]');
    assert.equal(cards.length, 3);
    assert.equal((await browser.$$('[data-layer="tiles"] [data-hex]')).length, 19);
  });

  it('does not take a drag released over a glowing corner as a click', async () => {
    // Wait for the person's first town: the bots before them place first.
    await browser.waitUntil(async () => {
      const screen = await browser.execute(readScreen);
      return screen.panel?.text.includes('select your town spot') && screen.glowCorners.length > 0;
    }, {
      timeout: 60000,
      timeoutMsg: 'no glowing corner for the first town',
    });
    // The glowing corner nearest the middle of the board, so that the drag
    // stays well inside it.
    const frame = await middleOf('[data-testid="board-viewport"]');
    const { glowCorners } = await browser.execute(readScreen);
    const spots = await Promise.all(glowCorners.map(async (id) => ({ id, at: await middleOf(corner(id)) })));
    const away = ({ at }) => Math.hypot(at.x - frame.x, at.y - frame.y);
    const { id } = spots.sort((a, b) => away(a) - away(b))[0];
    const { x, y } = await middleOf(corner(id));
    const viewport = await browser.$('[data-testid="board-viewport"]');
    const transform = () => browser.execute((el) => el.firstElementChild.style.transform, viewport);
    const before = await transform();

    // Press on the corner, drag the board by a good way, and let go: the
    // corner travels with the pointer, so the release lands on it again.
    await browser
      .action('pointer', { parameters: { pointerType: 'mouse' } })
      .move({ x, y, origin: 'viewport' })
      .down({ button: 0 })
      .move({ x: x + 20, y: y + 10, origin: 'viewport', duration: 100 })
      .move({ x: x + 60, y: y + 40, origin: 'viewport', duration: 200 })
      .up({ button: 0 })
      .perform();
    await painted();

    assert.notEqual(await transform(), before, 'the drag panned the board');
    const after = await middleOf(corner(id));
    assert.ok(Math.abs(after.x - (x + 60)) <= 2 && Math.abs(after.y - (y + 40)) <= 2, `the corner ended under the pointer: ${JSON.stringify(after)}`);
    assert.equal(await browser.$('[data-picked]').isExisting(), false, 'nothing was picked');
    assert.equal(await panelButton('Confirm town').isExisting(), false, 'no confirm offered');

    // A plain click on the same corner picks it, so the corner was live.
    await mouseClick(corner(id));
    await panelButton('Confirm town').waitForExist({ timeout: 5000 });
    await panelButton('Clear').click();
    await browser.$('[data-picked]').waitForExist({ reverse: true, timeout: 5000 });

    // Fit screen brings the board back, so the game below sees all of it.
    await browser.$('//*[@data-testid="play-header"]//button[normalize-space()="Fit screen"]').click();
    await painted();
    assert.equal(await transform(), before, 'Fit screen undid the pan');
  });

  it('plays to the end, answering whatever the game asks', { timeout: GAME_TIMEOUT_MS }, async (t) => {
    const deadline = Date.now() + GAME_TIMEOUT_MS - 60000;
    let result = null;
    let names = [];
    let midGameKept = false;
    let quietSince = Date.now();
    let view; // the board's pan and zoom, which only the person changes
    const rue = person(browser, {
      beforeEndTurn: async () => {
        if (!midGameKept && rue.turn >= 3) {
          midGameKept = true;
          await keepPicture('play-midgame.png');
        }
      },
    });

    for (let step = 0; step < MAX_STEPS && !result; step += 1) {
      assert.ok(Date.now() < deadline, `the game did not end in time (step ${step})`);
      const screen = await browser.execute(readScreen);
      if (screen.over) {
        result = screen.over;
        break;
      }
      assert.ok(!screen.elsewhere, 'the play screen stays until the game is over');
      // Clicks never pan: not even the mouse moving on after a click that
      // built something (its release lands on a spot the build removed).
      view ??= screen.view;
      assert.equal(screen.view, view, `the board moved by itself (step ${step})`);
      if (screen.players.length) names = screen.players.map((p) => p.name);

      const did = await rue.act(screen);
      if (did === 'watch') {
        // A bot's turn: watch, as a person would. The game must not stall.
        assert.ok(Date.now() - quietSince < 60000, 'the bots made no move for a minute');
        await sleep(150);
        continue;
      }
      quietSince = Date.now();
      // Between steps: look again.
      if (did === 'look') await sleep(100);
    }

    t.diagnostic(`${result?.heading}; the person rolled ${rue.turn} times; ${[...rue.answered].map(([k, n]) => `${k} ${n}`).join(', ')}`);
    assert.ok(result, `the game ended within ${MAX_STEPS} steps`);
    assert.ok(midGameKept, 'the person had turns to play');
    // "You" (the person's seat) wins without the verb's s.
    const winner = result.heading === 'You win!' ? 'You' : result.heading.replace(/ wins!$/, '');
    assert.ok(names.includes(winner), `the winner "${winner}" is one of ${names.join(', ')}`);
    const reached = Number(result.text.match(/Reached (\d+) VP \(target 5\)/)?.[1]);
    assert.ok(reached >= 5, `the winner reached the target: ${result.text}`);
    assert.match(result.text, /How the points were made/);
    await keepPicture('game-over.png');

    await browser.$('button=Play Again').click();
    await browser.$('[data-testid="stat-Played"]').waitForExist({ timeout: 10000 });
    await browser.waitUntil(async () => (await played()) === playedBefore + 1, {
      timeout: 10000,
      timeoutMsg: 'the statistics did not count the game',
    });
  });
});
