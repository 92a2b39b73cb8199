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

// One person and two bots play a whole game on the smallest board to five
// points. The test acts only as a person at the screen would: it looks at
// what the screen shows and clicks highlighted corners and sides, the turn
// panel's buttons and the dialogs' buttons.
const sandbox = makeSandbox('fullgame');

// Generous bounds: the bots pause 750 ms before each of their moves.
const MAX_STEPS = 4000;
const GAME_TIMEOUT_MS = 20 * 60 * 1000;

// What the screen shows, read in one go: the game-over box, an open dialog
// with its buttons, the turn panel with its buttons, and the board's
// highlighted corners and sides and its numbered tiles.
function readScreen() {
  const text = (el) => (el.textContent ?? '').replace(/\s+/g, ' ').trim();
  const buttons = (box) =>
    [...box.querySelectorAll('button')].map((b) => ({ text: text(b), enabled: !b.disabled, pressed: b.getAttribute('aria-pressed') === 'true' }));
  const over = document.querySelector('[data-testid="game-over"]');
  if (over) return { over: { heading: text(over.querySelector('h1')), text: text(over) } };
  if (!document.querySelector('[data-testid="play-screen"]')) return { elsewhere: true };
  const dialog = document.querySelector('[role="dialog"]');
  const panel = document.querySelector('[data-testid="action-panel"]');
  const corner = (g) => g.getAttribute('data-vertex');
  const side = (g) => g.getAttribute('data-edge');
  return {
    dialog: dialog && {
      heading: text(dialog.querySelector('h2') ?? dialog),
      buttons: buttons(dialog),
      rows: [...dialog.querySelectorAll('[data-testid^="discard-"]')].map((row) => ({
        resource: row.getAttribute('data-testid').slice('discard-'.length),
        text: text(row),
      })),
    },
    panel: panel && { text: text(panel), buttons: buttons(panel) },
    view: document.querySelector('[data-testid="board-viewport"]')?.firstElementChild.style.transform,
    glowCorners: [...document.querySelectorAll('[data-layer="corners"] [data-vertex]')].filter((g) => g.querySelector('[data-glow]')).map(corner),
    glowSides: [...document.querySelectorAll('[data-layer="sides"] [data-edge]')].filter((g) => g.querySelector('[data-glow]')).map(side),
    numberedTiles: [...document.querySelectorAll('[data-layer="tiles"] [data-hex]')]
      .filter((g) => g.querySelector('[data-token]') && !g.querySelector('[data-bandit]'))
      .map((g) => g.getAttribute('data-hex')),
    players: [...document.querySelectorAll('[data-testid="player-list"] [data-testid^="player-card-"]')].map((card) => ({
      name: text(card.querySelector('.font-bold')),
      vp: Number(text(card.querySelector('[data-testid^="vp-"]'))),
    })),
  };
}

const pick = (list, seed) => list[seed % list.length];
// What the person builds, most valuable first.
const BUILDS = ['City', 'Town', 'Road'];

describe('a whole game against two bots', () => {
  let program;
  let browser;

  const waitText = (text) => harnessWaitText(browser, text);
  const slide = (label, key, times) => harnessSlide(browser, label, key, times);
  const played = async () => Number(await browser.$('[data-testid="stat-Played"]').getText());
  const panelButton = (label) => browser.$(`//*[@data-testid="action-panel"]//button[contains(normalize-space(), "${label}")]`);
  const dialogButtonAt = (index) => browser.$(`(//*[@role="dialog"]//button)[${index + 1}]`);
  const dialogButton = (label) => browser.$(`//*[@role="dialog"]//button[contains(normalize-space(), "${label}")]`);
  // Board targets are clicked with the mouse at their middle on screen (a
  // straight side has no width of its own for an element click).
  const middleOf = (selector) =>
    browser.execute((selector) => {
      const box = document.querySelector(selector).getBoundingClientRect();
      return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
    }, selector);
  const mouseClick = async (selector) => {
    const { x, y } = await middleOf(selector);
    await browser
      .action('pointer', { parameters: { pointerType: 'mouse' } })
      .move({ x, y, origin: 'viewport' })
      .down({ button: 0 })
      .up({ button: 0 })
      .perform();
  };
  const corner = (id) => `[data-layer="corners"] [data-vertex="${id}"] [data-hit]`;
  const side = (id) => `[data-layer="sides"] [data-edge="${id}"] [data-hit]`;
  const tile = (id) => `[data-layer="tiles"] [data-hex="${id}"] .brennix-hex-click`;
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
    const id = await browser.execute(() => {
      const frame = document.querySelector('[data-testid="board-viewport"]').getBoundingClientRect();
      const middle = { x: frame.x + frame.width / 2, y: frame.y + frame.height / 2 };
      const away = (g) => {
        const box = g.querySelector('[data-hit]').getBoundingClientRect();
        return Math.hypot(box.x + box.width / 2 - middle.x, box.y + box.height / 2 - middle.y);
      };
      const glowing = [...document.querySelectorAll('[data-layer="corners"] [data-vertex]')].filter((g) => g.querySelector('[data-glow]'));
      return glowing.sort((a, b) => away(a) - away(b))[0].getAttribute('data-vertex');
    });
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
    let turn = 0; // counts the person's rolls
    let attempts = new Map(); // build modes tried this turn
    let exhausted = new Set(); // build modes that showed no target this turn
    let midGameKept = false;
    let quietSince = Date.now();
    let seed = 0;
    let view; // the board's pan and zoom, which only the person changes
    const answered = new Map(); // what the person was asked, for the report
    const note = (what) => answered.set(what, (answered.get(what) ?? 0) + 1);

    for (let step = 0; step < MAX_STEPS && !result; step += 1) {
      assert.ok(Date.now() < deadline, `the game did not end in time (step ${step})`);
      const screen = await browser.execute(readScreen);
      seed += 1;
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

      const { dialog, panel } = screen;
      if (dialog) {
        quietSince = Date.now();
        const heading = dialog.heading;
        const owes = heading.match(/discard (\d+) cards/);
        if (owes) {
          note('discard');
          let owed = Number(owes[1]);
          for (const row of dialog.rows) {
            const held = Number(row.text.match(/(\d+) \/ (\d+)/)[2]);
            for (let i = 0; i < held && owed > 0; i += 1, owed -= 1) await browser.$(`[role="dialog"] button[aria-label="more ${row.resource}"]`).click();
          }
          await dialogButton('Discard').click();
        } else if (heading.includes('steal from')) {
          note('steal');
          const target = dialog.buttons.findIndex((b) => b.enabled && / cards$/.test(b.text));
          await (target >= 0 ? dialogButtonAt(target) : dialogButton('Skip')).click();
        } else if (heading.includes('a trade was offered')) {
          note('trade answer');
          const accept = dialog.buttons.find((b) => b.text === 'Accept');
          await dialogButton(accept?.enabled ? 'Accept' : 'Decline').click();
        } else {
          // A resource to name: take the first one offered.
          note('resource');
          const first = dialog.buttons.findIndex((b) => b.enabled);
          assert.ok(first >= 0, `a dialog with nothing to press: ${heading}`);
          await dialogButtonAt(first).click();
        }
        await painted();
        continue;
      }

      if (!panel) {
        // A bot's turn: watch, as a person would. The game must not stall.
        assert.ok(Date.now() - quietSince < 60000, 'the bots made no move for a minute');
        await sleep(150);
        continue;
      }
      quietSince = Date.now();
      const enabled = (label) => panel.buttons.some((b) => b.enabled && b.text.includes(label));
      const pressed = panel.buttons.find((b) => b.pressed);

      if (enabled('Confirm town') || enabled('Confirm road')) {
        await panelButton('Confirm').click();
      } else if (panel.text.includes('select your town spot') && screen.glowCorners.length) {
        await mouseClick(corner(pick(screen.glowCorners, seed)));
      } else if (panel.text.includes('select your road') && screen.glowSides.length) {
        await mouseClick(side(pick(screen.glowSides, seed)));
      } else if (enabled('Roll Dice')) {
        turn += 1;
        attempts = new Map();
        exhausted = new Set();
        await panelButton('Roll Dice').click();
      } else if (panel.text.includes('to move the bandit')) {
        // The bandit moves to another numbered tile; a refused one only hints.
        note('bandit');
        await mouseClick(tile(pick(screen.numberedTiles, seed)));
      } else if (pressed) {
        // A build mode is on: click one of its highlighted targets, if any.
        const mode = BUILDS.find((m) => pressed.text.includes(m));
        const targets = mode === 'Road' ? screen.glowSides : screen.glowCorners;
        if (targets.length) {
          const target = pick(targets, seed);
          note(mode);
          await mouseClick(mode === 'Road' ? side(target) : corner(target));
        } else {
          exhausted.add(mode);
          await panelButton(mode).click();
        }
      } else if (enabled('End Turn')) {
        const next = BUILDS.find((m) => enabled(m) && !exhausted.has(m) && (attempts.get(m) ?? 0) < 4);
        if (next) {
          attempts.set(next, (attempts.get(next) ?? 0) + 1);
          await panelButton(next).click();
        } else {
          if (!midGameKept && turn >= 3) {
            midGameKept = true;
            await keepPicture('play-midgame.png');
          }
          await panelButton('End Turn').click();
        }
      } else {
        // Between steps: look again.
        await sleep(100);
      }
      await painted();
    }

    t.diagnostic(`${result?.heading}; the person rolled ${turn} times; ${[...answered].map(([k, n]) => `${k} ${n}`).join(', ')}`);
    assert.ok(result, `the game ended within ${MAX_STEPS} steps`);
    assert.ok(midGameKept, 'the person had turns to play');
    const winner = result.heading.replace(/ wins!$/, '');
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
