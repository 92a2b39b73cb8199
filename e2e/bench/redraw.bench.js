// Times a redraw of the largest board (radius 10) in the real program's web
// view, and prints the median and 99th percentile in milliseconds, for two
// boards in turn: the base game, and all five expansions with fog of war on.
// scripts/bench.sh runs it; by hand, inside the loopback-only namespace:
//   bash ../scripts/in-netns.sh env BRENNIX_BINARY=/abs/path/brennix node bench/redraw.bench.js
//
// One redraw is one new state of the game, made the way a person makes one:
// a click on the header's trades button (it switches automatic decline on or
// off, which the engine applies as an action). Timed inside the page from
// the click until the next task has run with the layout brought up to date:
// the engine's action, the engine's answers for the board (its bulk queries),
// the render of every pane and the browser's style and layout (and its paint
// when a frame falls due). The next task is a timer's of no delay, not a
// message port's: WebKit passes a port's message through another process,
// so it comes milliseconds after the page has gone idle (3 ms on average with
// no click at all), time that is no part of a redraw. Each redraw is checked
// to have ended there: nothing in the page may change after it. Measured at
// the person's first set-up turn, when every legal town corner glows; fog of
// war hides nothing during set-up, so both boards draw every tile and every
// legal corner. Each board is a program of its own, started afresh.
import { createPlayer, makeSandbox, openProgram } from '../harness.js';
import { describeBoard, printTimes, waitForSetUpTurn } from './redrawFigures.js';

const SAMPLES = Number(process.env.BRENNIX_BENCH_SAMPLES ?? 200);
const WARMUP = 20;

// The boards, each set up on the set-up screen as a person sets it up.
const BOARDS = [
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
function timeRedraws(count, done) {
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
      // Let the view paint and settle before the next sample; the redraw
      // must have been whole at t1.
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

// Starts a radius-10 game of one board with the person and the bots and
// times its redraws at the person's first set-up turn.
async function measureBoard({ name, setUp }) {
  const sandbox = makeSandbox('redraw-bench');
  const program = await openProgram(sandbox);
  const { browser } = program;
  try {
    await createPlayer(browser, { name: 'bench-kit', password: 'bench pass', first: 'Kit', last: 'Fern' });
    await browser.$('button=This device').click();
    await browser.$('button=New game').click();
    await browser.$('button*=Max').click();
    await setUp(browser);
    await browser.$('button=Start Game').click();
    await browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 120000 });

    // The bots before the person place first; then the board waits for them.
    await waitForSetUpTurn(browser, `${name}: the person never got a set-up turn`);
    const board = await describeBoard(browser);
    if (board.glowing === 0) throw new Error(`${name}: no corner glows at the person's set-up turn`);

    await browser.setTimeout({ script: 600000 });
    const answer = await browser.executeAsync(timeRedraws, WARMUP + SAMPLES);
    if (answer.error) throw new Error(`${name}: ${answer.error}`);
    // The board drawn after the last redraw is the one measured at first.
    const after = await describeBoard(browser);
    if (after.tiles !== board.tiles || after.glowing !== board.glowing) {
      throw new Error(`${name}: the board changed while it was timed (${JSON.stringify(board)} then ${JSON.stringify(after)})`);
    }
    const times = answer.times.slice(WARMUP).sort((a, b) => a - b);
    console.log(`${name}, radius-10 board: ${board.tiles} tiles, ${board.corners} corners drawn, ${board.glowing} glowing, view ${board.size} px`);
    printTimes(`redraw of a new state, ${name}`, times, WARMUP);
  } finally {
    await program.close();
  }
}

async function main() {
  for (const board of BOARDS) await measureBoard(board);
}

main().catch((failure) => {
  console.error(failure);
  process.exitCode = 1;
});
