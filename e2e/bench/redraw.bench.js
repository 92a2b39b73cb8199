// Times a redraw of the largest board (radius 10) in the real program's web
// view, and prints the median and 99th percentile in milliseconds.
// scripts/bench.sh runs it; by hand, inside the loopback-only namespace:
//   bash ../scripts/in-netns.sh env BRENNIX_BINARY=/abs/path/brennix node bench/redraw.bench.js
//
// One redraw is one new state of the game, made the way a person makes one:
// a click on the header's trades button (it switches automatic decline on or
// off, which the engine applies as an action). Timed inside the page from
// the click until the next task has run with the layout brought up to date:
// the engine's action, the engine's answers for the board (its bulk queries),
// the render of every pane and the browser's style and layout. Measured at
// the person's first set-up turn, when every legal town corner glows.
import { createPlayer, makeSandbox, openProgram } from '../harness.js';
import { describeBoard, printTimes, waitForSetUpTurn } from './redrawFigures.js';

const SAMPLES = Number(process.env.BRENNIX_BENCH_SAMPLES ?? 200);
const WARMUP = 20;

const sandbox = makeSandbox('redraw-bench');

// Runs in the page: clicks the trades button `count` times and times each
// redraw; checks each click drew the new state (the button's text flips).
function timeRedraws(count, done) {
  const next = () =>
    new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    });
  const button = () => [...document.querySelectorAll('[data-testid="play-header"] button')].find((b) => /Trades|Auto-decline/.test(b.textContent));
  const board = document.querySelector('[data-testid="board"]');
  (async () => {
    const times = [];
    for (let i = 0; i < count; i += 1) {
      const before = button().textContent;
      const t0 = performance.now();
      button().click();
      await next();
      board.getBoundingClientRect();
      void document.body.offsetHeight;
      const t1 = performance.now();
      if (button().textContent === before) throw new Error(`redraw ${i} did not show the new state`);
      times.push(t1 - t0);
      // Let the view paint and settle before the next sample.
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    }
    return times;
  })().then(
    (times) => done({ times }),
    (failure) => done({ error: String(failure) }),
  );
}

async function main() {
  const program = await openProgram(sandbox);
  const { browser } = program;
  try {
    await createPlayer(browser, { name: 'bench-kit', password: 'bench pass', first: 'Kit', last: 'Fern' });
    await browser.$('button=This device').click();
    await browser.$('button=New game').click();
    await browser.$('button*=Max').click();
    await browser.$('button=Start Game').click();
    await browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 120000 });

    // The bots before the person place first; then the board waits for them.
    await waitForSetUpTurn(browser, 'the person never got a set-up turn');
    const board = await describeBoard(browser);

    await browser.setTimeout({ script: 600000 });
    const answer = await browser.executeAsync(timeRedraws, WARMUP + SAMPLES);
    if (answer.error) throw new Error(answer.error);
    const times = answer.times.slice(WARMUP).sort((a, b) => a - b);
    console.log(`radius-10 board: ${board.tiles} tiles, ${board.corners} corners drawn, ${board.glowing} glowing, view ${board.size} px`);
    printTimes("redraw of a new state", times, WARMUP);
  } finally {
    await program.close();
  }
}

main().catch((failure) => {
  console.error(failure);
  process.exitCode = 1;
});
