// Real mouse clicks timed inside the page, as the board benchmarks make
// them: the pointer moves to the spot and rests, then WebDriver presses,
// holds 100 ms and releases. A clock in the page hears each press and
// release first (a window listener of the capture phase) and times the
// page's work on each, up to the next task with the layout brought up to
// date, then the rendering of the next frame, and counts what the page
// still changes over the two frames after it.
import { percentile } from './redrawFigures.js';

export const HOLD_MS = 100;

// Runs in the page, once: the clock every timed click reads.
export function installClickClock() {
  if (window.__clickClock) return;
  const clock = { current: null };
  window.__clickClock = clock;
  // The whole document's layout brought up to date. The board is not looked
  // up for it: a query by attribute walks the page's elements inside the
  // timed span, about 1 ms of every press and release on Max.
  const layout = () => {
    document.body.getBoundingClientRect();
    void document.body.offsetHeight;
  };
  const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  window.addEventListener(
    'pointerdown',
    () => {
      const heard = performance.now();
      const record = { press: null, release: null, paint: null, late: null, done: false };
      clock.current = record;
      nextTask().then(() => {
        layout();
        record.press = performance.now() - heard;
      });
    },
    true,
  );
  window.addEventListener(
    'pointerup',
    () => {
      const heard = performance.now();
      const record = clock.current;
      if (!record) return;
      (async () => {
        await nextTask();
        layout();
        record.release = performance.now() - heard;
        // The frame's own work after the layout: what the rendering update
        // still does (paint), up to the next task after it.
        await frame();
        const drawing = performance.now();
        await nextTask();
        record.paint = performance.now() - drawing;
        const watch = new MutationObserver(() => {});
        watch.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
        await frame();
        await frame();
        record.late = watch.takeRecords().map((m) => `${m.type} ${m.target.nodeName}${m.target.dataset?.testid ? `[${m.target.dataset.testid}]` : ''}`);
        watch.disconnect();
        record.done = true;
      })();
    },
    true,
  );
}

function awaitClick(done) {
  const check = () => {
    const record = window.__clickClock.current;
    if (record?.done) done(record);
    else setTimeout(check, 5);
  };
  check();
}

// Clicks the page at `at` ({x, y} in the viewport) and answers the page's
// figures for it: press, release and paint (ms), and what changed late.
export async function timedClick(browser, at) {
  await browser.execute(() => void (window.__clickClock.current = null));
  await browser
    .action('pointer', { parameters: { pointerType: 'mouse' } })
    .move({ x: at.x, y: at.y, origin: 'viewport' })
    .pause(250)
    .down({ button: 0 })
    .pause(HOLD_MS)
    .up({ button: 0 })
    .perform();
  return browser.executeAsync(awaitClick);
}

// The middle of the first element that `selector` matches (and whose text
// contains `text`, when given), in the viewport.
export function spot(browser, selector, text = null) {
  return browser.execute(
    (selector, text) => {
      const el = [...document.querySelectorAll(selector)].find((e) => text === null || (e.textContent ?? '').includes(text));
      if (!el) return null;
      const box = el.getBoundingClientRect();
      return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
    },
    selector,
    text,
  );
}

// Samples of one kind of click, each the page's work from the press to the
// new state shown: press + release + paint.
export function clickSeries() {
  const samples = [];
  return {
    samples,
    add(record) {
      samples.push({ total: record.press + record.release + record.paint, ...record });
    },
  };
}

// Prints one series as "<label>: median A ms, p99 B ms" with its parts.
export function printClicks(label, samples) {
  if (samples.length === 0) {
    console.log(`${label}: no samples`);
    return;
  }
  const sorted = (key) => samples.map((s) => s[key]).sort((a, b) => a - b);
  const line = (key) => {
    const t = sorted(key);
    return `median ${percentile(t, 50).toFixed(2)} ms, p99 ${percentile(t, 99).toFixed(2)} ms, max ${t.at(-1).toFixed(2)} ms`;
  };
  console.log(`${label}: ${line('total')} (${samples.length} clicks)`);
  console.log(`  press ${line('press')}; release ${line('release')}; paint ${line('paint')}`);
}
