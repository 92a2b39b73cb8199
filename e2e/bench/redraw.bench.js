// Times clicks that change the board on the two largest boards (Max, radius
// 10, and Huge, radius 6) in the real program's web view, for the base game
// and for all five expansions with fog of war on, each board a program of
// its own, started afresh. scripts/bench.sh runs it; by hand, inside the
// loopback-only namespace:
//   bash ../scripts/in-netns.sh env BRENNIX_BINARY=/abs/path/brennix node bench/redraw.bench.js
// BRENNIX_BENCH_BOARDS=Max (or Huge) keeps one size, BRENNIX_BENCH_GAMES="base
// game" (or another game's whole name) one game; BRENNIX_BENCH_TRACE=1 also
// prints each click's figures.
//
// Every click is a real mouse click through WebDriver (the pointer rests on
// the spot, then a press, 100 ms held, a release; see boardClicks.js), and
// each is checked to have shown its new state. Timed is the page's work from
// the press to the new state shown: the press and the release, each from the
// moment the page hears it until the next task has run with the layout
// brought up to date, and the rendering of the frame after (its paint);
// nothing in the page may change over the two frames after that. The hold
// itself is not counted, nor the browser's search for the element under the
// pointer before the page hears the event.
//   - set-up, the person's two turns: a glowing corner picked, "Confirm
//     town", a glowing side picked, "Confirm road";
//   - build, after the person's stock was filled in a saved game (saved from
//     the header, given more in the store, loaded from the header): Road
//     mode on, a road placed on a glowing side, Town mode on, a town placed
//     on a glowing corner, until PLACEMENTS pieces stand;
//   - a press and a release on the board's empty background, at the
//     person's first set-up turn, when every legal town corner glows;
//   - apart, the save loaded again from the header's load dialog, a new
//     game whose whole board is drawn afresh (no goal: a rare, whole redraw).
// On the Max board also the header-only redraw, a figure of its own: a
// click on the header's trades switch (automatic decline on or off, an
// action of the engine that only the header shows), timed from the click
// until the next task has run with the layout up to date.
import { createPlayer, makeSandbox, openProgram, painted } from '../harness.js';
import { boardIndex, fillHand, playToBuild, putTown, restock } from '../expansionPlay.js';
import { corner, middleOf, readScreen, side } from '../person.js';
import { clickSeries, installClickClock, printClicks, spot, timedClick } from './boardClicks.js';
import { describeBoard, printTimes, waitForSetUpTurn } from './redrawFigures.js';

const SAMPLES = Number(process.env.BRENNIX_BENCH_SAMPLES ?? 200);
const WARMUP = 20;
const PLACEMENTS = Number(process.env.BRENNIX_BENCH_PLACEMENTS ?? 50);
const BACKGROUND_CLICKS = 20;
const EXTRA_TOWNS = 3;
const LOADS = 3;
const PERSON = { name: 'bench-kit', password: 'bench pass', first: 'Kit', last: 'Fern' };

const SIZES = [
  { size: 'Max', radius: 10 },
  { size: 'Huge', radius: 6 },
].filter((s) => !process.env.BRENNIX_BENCH_BOARDS || process.env.BRENNIX_BENCH_BOARDS.split(',').includes(s.size));

// The games, each set up on the set-up screen as a person sets it up.
const GAMES_ALL = [
  { name: 'base game', setUp: async () => {} },
  {
    name: 'all five expansions, fog on',
    async setUp(browser) {
      await browser.$('//button[span[normalize-space()="Empires"]]').click();
      await browser.$('button=Turn on Empires + all modules').click();
      // Water & Steam turns fog on by default; make sure it is.
      const fog = await browser.$('//label[span[normalize-space()="Enable fog of war"]]//input');
      if (!(await fog.isSelected())) await fog.click();
      if (!(await fog.isSelected())) throw new Error('fog of war did not turn on');
    },
  },
];

// Runs in the page: clicks the trades button `count` times and times each
// redraw; checks each click drew the new state (the button's text flips)
// and that nothing in the page changed after the timed end.
function timeHeaderRedraws(count, done) {
  const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));
  const frames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const button = () => [...document.querySelectorAll('[data-testid="play-header"] button')].find((b) => /Trades|Auto-decline/.test(b.textContent));
  const board = document.querySelector('[data-testid="board"]');
  let late = 0;
  const watch = new MutationObserver((changes) => (late += changes.length));
  (async () => {
    const times = [];
    for (let i = 0; i < count; i += 1) {
      const before = button().textContent;
      const t0 = performance.now();
      button().click();
      await nextTask();
      board.getBoundingClientRect();
      void document.body.offsetHeight;
      const t1 = performance.now();
      if (button().textContent === before) throw new Error(`redraw ${i} did not show the new state`);
      times.push(t1 - t0);
      watch.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
      await frames();
      late += watch.takeRecords().length;
      watch.disconnect();
      if (late > 0) throw new Error(`redraw ${i} went on changing the page after it was timed`);
    }
    return times;
  })().then(
    (times) => done({ times }),
    (failure) => done({ error: String(failure) }),
  );
}

// Runs in the page: what is at the clicked point now, and where the action
// panel's buttons are, for a click that did not show its new state.
function describeSpot(at) {
  const name = (e) => (e ? `${e.nodeName.toLowerCase()}${e.dataset?.testid ? `[${e.dataset.testid}]` : ''} "${(e.textContent ?? '').trim().slice(0, 30)}"` : 'nothing');
  const buttons = [...document.querySelectorAll('[data-testid="action-panel"] button')].map((b) => {
    const r = b.getBoundingClientRect();
    return `"${b.textContent.trim().slice(0, 20)}"${b.disabled ? ' disabled' : ''}${b.getAttribute('aria-pressed') === 'true' ? ' pressed' : ''} at ${Math.round(r.x)},${Math.round(r.y)} ${Math.round(r.width)}x${Math.round(r.height)}`;
  });
  return `clicked ${at.x},${at.y}: ${name(document.elementFromPoint(at.x, at.y))}; panel buttons: ${buttons.join(', ')}`;
}

const has = (browser, selector) => browser.execute((selector) => document.querySelector(selector) !== null, selector);
const panelButton = '[data-testid="action-panel"] button';

// One board's clicks, each checked to have shown what it should.
function clicker(browser, label) {
  const fail = (what) => {
    throw new Error(`${label}: ${what}`);
  };
  return {
    fail,
    // Clicks `at` and, once the page settled, checks `shown()`; answers the
    // click's figures.
    async click(at, what, shown) {
      if (!at) fail(`nothing to click for ${what}`);
      const record = await timedClick(browser, at);
      // BRENNIX_BENCH_TRACE=1 prints every click's figures, to find the slow ones.
      if (process.env.BRENNIX_BENCH_TRACE)
        console.log(`  ${what}: press ${record.press.toFixed(1)}, release ${record.release.toFixed(1)}, paint ${record.paint.toFixed(1)} ms`);
      if (record.late.length > 0) fail(`${what} went on changing the page after it was timed: ${record.late.slice(0, 5).join(', ')}`);
      if (!(await shown())) fail(`${what} did not show its new state (${JSON.stringify(record)}; ${await browser.execute(describeSpot, at)})`);
      return record;
    },
    panel: (text) => spot(browser, panelButton, text),
    screen: () => browser.execute(readScreen),
  };
}

// The middle one of a list, so that the picks spread over the board.
const middle = (list) => list[Math.floor(list.length / 2)];

async function setUpTurn(browser, board, series) {
  let screen = await board.screen();
  const town = middle(screen.glowCorners);
  if (!town) board.fail('no corner glows at a set-up turn');
  series.add(await board.click(await middleOf(browser, corner(town)), 'a town spot picked', () => has(browser, `[data-vertex="${town}"] [data-picked]`)));
  series.add(
    await board.click(await board.panel('Confirm town'), '"Confirm town"', () => has(browser, `[data-vertex="${town}"] [data-building="town"]`)),
  );
  screen = await board.screen();
  const road = middle(screen.glowSides);
  if (!road) board.fail('no side glows after the set-up town');
  series.add(
    await board.click(await middleOf(browser, side(road)), 'a road spot picked', async () => (await board.screen()).panel?.buttons.some((b) => b.text.startsWith('Confirm '))),
  );
  series.add(await board.click(await board.panel('Confirm '), 'the set-up road confirmed', () => has(browser, `[data-edge="${road}"] [data-route]`)));
}

const modeOn = async (board, mode) => (await board.screen()).panel?.buttons.some((b) => b.pressed && b.text.includes(mode));

// Road mode on and a road, every other time Town mode on and a town, until
// `PLACEMENTS` pieces were placed.
async function buildRound(browser, board, series) {
  let placed = 0;
  for (let round = 0; placed < PLACEMENTS; round += 1) {
    if (round > PLACEMENTS * 3) board.fail(`only ${placed} pieces placed in ${round} rounds`);
    const mode = round % 2 === 0 ? 'Road' : 'Town';
    series.add(await board.click(await board.panel(mode), `${mode} mode on`, () => modeOn(board, mode)));
    const screen = await board.screen();
    if (screen.dialog) board.fail(`a dialog opened: ${screen.dialog.heading}`);
    const targets = mode === 'Road' ? screen.glowSides : screen.glowCorners;
    if (targets.length === 0) {
      // Nothing to place: the mode goes off again.
      series.add(await board.click(await board.panel(mode), `${mode} mode off`, async () => !(await modeOn(board, mode))));
      continue;
    }
    const id = middle(targets);
    const [at, drawn] =
      mode === 'Road' ? [side(id), `[data-edge="${id}"] [data-route]`] : [corner(id), `[data-vertex="${id}"] [data-building]`];
    series.add(await board.click(await middleOf(browser, at), `a ${mode.toLowerCase()} placed`, () => has(browser, drawn)));
    placed += 1;
  }
  return placed;
}

async function backgroundClicks(browser, board) {
  // A corner of the frame, outside the hexagon of tiles.
  const at = await browser.execute(() => {
    const box = document.querySelector('[data-testid="board-viewport"]').getBoundingClientRect();
    return { x: Math.round(box.x + 6), y: Math.round(box.y + 6) };
  });
  const series = clickSeries();
  for (let i = 0; i < BACKGROUND_CLICKS; i += 1) series.add(await board.click(at, 'a click on the background', async () => true));
  return series.samples;
}

// The save loaded again from the header's load dialog: a new game, every
// record of it new, so the whole board is drawn afresh.
async function savedGameLoads(browser, board, title) {
  const series = clickSeries();
  const entry = `//*[@role="dialog"]//button[.//span[normalize-space()="${title}"]]`;
  for (let i = 0; i < LOADS; i += 1) {
    await browser.$('//*[@data-testid="play-header"]//button[normalize-space()="Load"]').click();
    await browser.$(entry).waitForExist({ timeout: 10000 });
    const at = await browser.execute((xpath) => {
      const box = document.evaluate(xpath, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue.getBoundingClientRect();
      return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
    }, entry);
    series.add(await board.click(at, 'the save loaded', async () => !(await has(browser, '[role="dialog"]'))));
  }
  return series.samples;
}

async function measureBoard({ size, radius }, { name, setUp }) {
  const label = `radius ${radius}, ${name}`;
  const sandbox = makeSandbox('redraw-bench');
  const program = await openProgram(sandbox);
  const { browser } = program;
  try {
    await createPlayer(browser, PERSON);
    await browser.$('button=This device').click();
    await browser.$('button=New game').click();
    await browser.$(`button*=${size}`).click();
    await setUp(browser);
    await browser.$('button=Start Game').click();
    await browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 120000 });
    await browser.setTimeout({ script: 600000 });
    const board = clicker(browser, label);

    // The bots before the person place first; then the board waits for them.
    await waitForSetUpTurn(browser, `${label}: the person never got a set-up turn`);
    const drawn = await describeBoard(browser);
    if (drawn.glowing === 0) board.fail("no corner glows at the person's set-up turn");
    console.log(`${label}: ${drawn.tiles} tiles, ${drawn.corners} corners drawn, ${drawn.glowing} glowing, view ${drawn.size} px`);

    if (radius === 10) {
      const answer = await browser.executeAsync(timeHeaderRedraws, WARMUP + SAMPLES);
      if (answer.error) board.fail(answer.error);
      printTimes(`header-only redraw (trades switch), ${label}`, answer.times.slice(WARMUP).sort((a, b) => a - b), WARMUP);
    }

    await browser.execute(installClickClock);
    await painted(browser);
    const background = await backgroundClicks(browser, board);
    const setUpClicks = clickSeries();
    await setUpTurn(browser, board, setUpClicks);
    await waitForSetUpTurn(browser, `${label}: the person never got a second set-up turn`);
    await setUpTurn(browser, board, setUpClicks);

    await playToBuild(browser, { timeoutMs: 300000 });
    await restock(browser, {
      player: PERSON,
      title: 'bench',
      edit(state, me) {
        fillHand(me, 500);
        Object.assign(me.pieces, { roads: PLACEMENTS * 2, towns: PLACEMENTS });
        // Towns inland, spread over the board, so that roads have room
        // wherever the set-up towns stand (on a coast, under fog).
        const board = boardIndex(state);
        for (let i = 1; i <= EXTRA_TOWNS; i += 1) {
          const inland = state.vertices.map((v) => v.id).filter(board.inland);
          if (inland.length) putTown(state, me.id, inland[Math.floor((i * inland.length) / (EXTRA_TOWNS + 1))]);
        }
        // No town placed here may end the game.
        state.vpTarget = 99;
      },
    });
    await painted(browser);
    const loads = await savedGameLoads(browser, board, 'bench');
    const buildClicks = clickSeries();
    const placed = await buildRound(browser, board, buildClicks);

    printClicks(`board click, ${label}, set-up and build`, [...setUpClicks.samples, ...buildClicks.samples]);
    printClicks(`board click, ${label}, set-up`, setUpClicks.samples);
    printClicks(`board click, ${label}, build`, buildClicks.samples);
    console.log(`  ${placed} pieces placed in the build clicks`);
    printClicks(`saved game loaded (whole board redrawn), ${label}`, loads);
    printClicks(`background press, ${label}`, background.map((s) => ({ ...s, total: s.press })));
    printClicks(`background release, ${label}`, background.map((s) => ({ ...s, total: s.release })));
  } finally {
    await program.close();
  }
}

const GAMES = GAMES_ALL.filter((g) => !process.env.BRENNIX_BENCH_GAMES || process.env.BRENNIX_BENCH_GAMES === g.name);

async function main() {
  for (const size of SIZES) for (const game of GAMES) await measureBoard(size, game);
}

main().catch((failure) => {
  console.error(failure);
  process.exitCode = 1;
});
