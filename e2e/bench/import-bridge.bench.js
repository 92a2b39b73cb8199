// The window's side of a big import through the real command bridge: a
// legacy document of players whose passwords are in stored form (so the
// store does no hashing) goes to "/import/legacy-json" while a page timer
// ticks every 5 ms and the page asks for the import's progress. Prints how
// long the page's call held the page, when the first progress answer came,
// when the import answered, the longest stop of the page's timer, and the
// peak memory of the program and of its web process. Run inside the
// loopback-only namespace:
//   bash ../scripts/in-netns.sh env BRENNIX_BINARY=/abs/path/brennix node bench/import-bridge.bench.js
// BRENNIX_BENCH_PLAYERS sets the document's size (default 100000);
// BRENNIX_BENCH_ARGS=object posts the arguments as an object, as builds did
// before they sent JSON text.
import { readFileSync, readdirSync, readlinkSync } from 'node:fs';
import { makeSandbox, openProgram } from '../harness.js';

const PLAYERS = Number(process.env.BRENNIX_BENCH_PLAYERS ?? 100000);
const AS_OBJECT = process.env.BRENNIX_BENCH_ARGS === 'object';

// Peak resident memory in MB of each process running `binary`, and of the
// web processes they started.
function peakMemory(binary) {
  const status = (pid) => {
    try {
      return readFileSync(`/proc/${pid}/status`, 'utf8');
    } catch {
      return '';
    }
  };
  const field = (text, key) => Number(text.match(new RegExp(`^${key}:\\s+(\\d+)`, 'm'))?.[1] ?? 0);
  const pids = readdirSync('/proc').filter((name) => /^\d+$/.test(name));
  const program = pids.find((pid) => {
    try {
      return readlinkSync(`/proc/${pid}/exe`) === binary;
    } catch {
      return false;
    }
  });
  const children = pids.filter((pid) => field(status(pid), 'PPid') === Number(program) && /WebKitWebProces/.test(status(pid)));
  const mb = (pid) => field(status(pid), 'VmHWM') / 1024;
  return { program: mb(program), web: Math.max(0, ...children.map(mb)) };
}

const sandbox = makeSandbox('import-bench');
const program = await openProgram(sandbox);
try {
  const figures = await program.browser.executeAsync(
    (players, asObject, done) => {
      const send = (command, args) =>
        window.webkit.messageHandlers.brennix.postMessage({ command, args: asObject ? args : JSON.stringify(args) });
      const stored = `pbkdf2-sha256$600000$${'a'.repeat(64)}`;
      const users = [];
      for (let i = 1; i <= players; i += 1) {
        users.push({
          userid: i,
          name: `player${i}`,
          password: stored,
          first_name: 'First',
          last_name: 'Last',
          stats: { gamesPlayed: 3, wins: 1 },
          created_at: '2026-01-01T00:00:00.000Z',
          updated_at: '2026-01-01T00:00:00.000Z',
        });
      }
      const incoming = { format: 'brennix-db-v1', users };
      let longestStop = 0;
      let last = performance.now();
      const ticker = setInterval(() => {
        const now = performance.now();
        longestStop = Math.max(longestStop, now - last);
        last = now;
      }, 5);
      const start = performance.now();
      const answered = send('db_request', { path: '/import/legacy-json', body: { mode: 'replace', incoming } });
      const handedOver = performance.now() - start;
      let firstProgress = null;
      send('db_import_progress', {}).then(() => {
        firstProgress = performance.now() - start;
      });
      answered
        .then((answer) => ({ answer: JSON.parse(answer) }))
        .catch((failure) => ({ failure: String(failure) }))
        .then((outcome) => {
          const finished = performance.now() - start;
          // One more tick, so that a stop at the very end is counted.
          setTimeout(() => {
            clearInterval(ticker);
            done({ ...outcome, handedOver, firstProgress, finished, longestStop: Math.max(longestStop, performance.now() - last) });
          }, 20);
        });
    },
    PLAYERS,
    AS_OBJECT,
  );
  const memory = peakMemory(sandbox.binary);
  if (!figures.answer?.ok) throw new Error(`the import failed: ${JSON.stringify(figures.answer ?? figures.failure)}`);
  console.log(`players: ${PLAYERS} in stored form, arguments as ${AS_OBJECT ? 'an object' : 'JSON text'}`);
  console.log(`the page's call returned after: ${figures.handedOver.toFixed(0)} ms`);
  console.log(`first progress answer after: ${figures.firstProgress?.toFixed(0) ?? 'none'} ms`);
  console.log(`import answered after: ${figures.finished.toFixed(0)} ms`);
  console.log(`longest stop of the page's 5 ms timer: ${figures.longestStop.toFixed(0)} ms`);
  console.log(`peak memory: program ${memory.program.toFixed(0)} MB, web process ${memory.web.toFixed(0)} MB`);
} finally {
  await program.close();
}
