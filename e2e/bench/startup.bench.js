// Times start-up to the login screen against an empty WebKitGTK page, both
// launched through WebKitWebDriver on the same virtual display, and prints
// the medians and their ratio. Run inside the loopback-only namespace:
//   bash ../scripts/in-netns.sh env BRENNIX_BINARY=/abs/path/brennix node bench/startup.bench.js
//
// One sample is one launch, timed from the session request until the page
// is ready: for the empty page (WebKitGTK's MiniBrowser on about:blank) the
// document has loaded, for Brennix the login screen is in the page. The
// driver itself starts before the clock does. The two kinds alternate, after
// one untimed launch of each (the program's first start creates its store).
import { execFileSync } from 'node:child_process';
import { closeSession, makeSandbox, openSession, startDisplay, startDriver } from '../harness.js';

const SAMPLES = Number(process.env.BRENNIX_BENCH_SAMPLES ?? 10);
const POLL = { timeout: 30000, interval: 5 };

function miniBrowser() {
  if (process.env.BRENNIX_EMPTY_BROWSER) return process.env.BRENNIX_EMPTY_BROWSER;
  const libdir = execFileSync('pkg-config', ['--variable=libdir', 'webkit2gtk-4.1'], { encoding: 'utf8' }).trim();
  return `${libdir}/webkit2gtk-4.1/MiniBrowser`;
}

const sandbox = makeSandbox('startup-bench');

const kinds = {
  empty: {
    binary: miniBrowser(),
    ready: (browser) => browser.waitUntil(() => browser.execute(() => document.readyState === 'complete'), POLL),
  },
  brennix: {
    binary: sandbox.binary,
    ready: (browser) => browser.$('button[role="tab"]=New player').waitForExist(POLL),
  },
};

async function launch(display, kind) {
  const driver = await startDriver(display, sandbox.env);
  try {
    const start = performance.now();
    const browser = await openSession(kind.binary, ['--automation']);
    await kind.ready(browser);
    const elapsed = performance.now() - start;
    await closeSession(browser);
    return elapsed;
  } finally {
    driver.stop();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

function report(name, times) {
  const sorted = [...times].sort((a, b) => a - b);
  console.log(`${name}: median ${median(times).toFixed(0)} ms (min ${sorted[0].toFixed(0)}, max ${sorted.at(-1).toFixed(0)}, ${times.length} launches)`);
}

async function main() {
  sandbox.prepare();
  const display = await startDisplay();
  try {
    const times = { empty: [], brennix: [] };
    for (const name of Object.keys(kinds)) await launch(display.display, kinds[name]);
    for (let i = 0; i < SAMPLES; i += 1) {
      for (const name of Object.keys(kinds)) times[name].push(await launch(display.display, kinds[name]));
    }
    report('empty WebKitGTK page', times.empty);
    report('Brennix to the login screen', times.brennix);
    console.log(`start-up ratio: ${(median(times.brennix) / median(times.empty)).toFixed(2)} (login screen / empty page, medians)`);
  } finally {
    display.stop();
    sandbox.remove();
  }
}

main().catch((failure) => {
  console.error(failure);
  process.exitCode = 1;
});
