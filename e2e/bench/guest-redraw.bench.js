// Times a LAN guest's redraw of a new state from its host on the largest
// board (radius 10) in the real program's web view, and prints the median
// and 99th percentile in milliseconds. Inside the loopback-only namespace:
//   bash ../scripts/in-netns.sh env BRENNIX_BINARY=/abs/path/brennix node bench/guest-redraw.bench.js
// BRENNIX_ENGINE_MODULE names the engine module that plays the host's game
// (the build's build/wasm/engine/brennix-engine.js by default).
//
// The program is the guest; this script is its host, over HTTP to the
// program's own LAN service on loopback. It makes a room, accepts the
// program's join (typed address and code, as a person joins), and posts the
// states of a radius-10 game that the engine module plays here: the bots'
// set-up moves up to the guest's first set-up turn, when every legal town
// corner glows on the guest's board. Then each state the host posts changes
// the board: one bot gets a town on a free corner, the next state a road at
// it, and so on round the bots (the host's engine reads each state before it
// goes, and writes it as the engine writes every state). A town takes its
// corner and its neighbours from the guest's glowing spots. Timed inside
// the page from the arrival of the "state" event until the next task has run
// with the layout brought up to date (and, apart, the event handler's own
// part of that), each checked to show the new piece: the event's parse, the
// guest's mirror (the engine reading the host's document), the engine's
// answers for the board, the render of every pane and the browser's style
// and layout. The relay's own time before the event arrives is not part of
// it.
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { createPlayer, makeSandbox, openProgram } from '../harness.js';
import { boardIndex } from '../expansionPlay.js';
import { describeBoard, printTimes, waitForSetUpTurn } from './redrawFigures.js';

const SAMPLES = Number(process.env.BRENNIX_BENCH_SAMPLES ?? 200);
const WARMUP = 20;
const RADIUS = 10;
const LAN = 'http://127.0.0.1:17422/brennix-lan';
const ENGINE_MODULE = resolve(process.env.BRENNIX_ENGINE_MODULE ?? new URL('../../build/wasm/engine/brennix-engine.js', import.meta.url).pathname);
const GUEST = { name: 'bench-guest', password: 'bench pass', first: 'Gil', last: 'Stone' };

const sandbox = makeSandbox('guest-redraw-bench');

async function post(path, body) {
  const reply = await fetch(`${LAN}${path}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: typeof body === 'string' ? body : JSON.stringify(body),
  });
  const answer = await reply.json();
  if (answer.ok !== true) throw new Error(`${path}: ${answer.error ?? reply.status}`);
  return answer;
}

// The host's event stream: calls `onEvent(name, data)` for each event.
async function hostStream(code, token, onEvent) {
  const reply = await fetch(`${LAN}/rooms/${code}/events?${new URLSearchParams({ token, role: 'host' })}`);
  if (!reply.ok) throw new Error(`host stream: ${reply.status}`);
  const decoder = new TextDecoder();
  let pending = '';
  (async () => {
    for await (const chunk of reply.body) {
      pending += decoder.decode(chunk, { stream: true });
      let end;
      while ((end = pending.indexOf('\n\n')) >= 0) {
        const lines = pending.slice(0, end).split('\n');
        pending = pending.slice(end + 2);
        const name = lines.find((l) => l.startsWith('event:'))?.slice(6).trim();
        const data = lines.filter((l) => l.startsWith('data:')).map((l) => l.slice(5).trim()).join('\n');
        if (name) onEvent(name, data ? JSON.parse(data) : null);
      }
    }
  })().catch(() => {});
}

// The host's game: a guest and three bots on a radius-10 board, played by
// the bots up to the guest's first set-up turn.
async function hostGame(seatId) {
  const { default: createBrennixEngine } = await import(pathToFileURL(ENGINE_MODULE).href);
  const engine = await createBrennixEngine();
  engine.seedRandom(5);
  const players = [
    { name: GUEST.name, isBot: false, color: '#2563eb', lanSeatId: seatId, brennixUserId: null },
    ...['Bot Alpha', 'Bot Beta', 'Bot Gamma'].map((name, i) => ({ name, isBot: true, color: ['#f8fafc', '#ea580c', '#ec4899'][i], lanSeatId: `s${i + 2}` })),
  ];
  let handle = engine.createGameState(JSON.stringify(players), JSON.stringify({ radius: RADIUS }));
  if (!handle) throw new Error(engine.lastError());
  const step = (next) => {
    if (!next) throw new Error(engine.lastError());
    engine.releaseState(handle);
    handle = next;
  };
  for (;;) {
    const state = JSON.parse(engine.stateJson(handle));
    if (!state.players[state.currentPlayer].isBot) break;
    step(engine.applyBotCommandAt(handle, engine.decideBotCommandAt(handle)));
  }
  // Stock enough for every piece the bench gives the bots.
  const bots = [1, 2, 3];
  const stocked = JSON.parse(engine.stateJson(handle));
  for (const bot of bots) Object.assign(stocked.players[bot].pieces, { towns: 1000, roads: 1000 });
  load(stocked);
  function load(doc) {
    const next = engine.loadState(JSON.stringify(doc));
    if (!next) throw new Error(`the host's engine refused the state: ${engine.lastError()}`);
    step(next);
  }
  let lastTown = null;
  return {
    state: () => engine.stateJson(handle),
    // The next state: a town of the next bot on a free corner, or a road
    // of the bot of the last town at it; the document as text and the
    // selector of the piece on the guest's board.
    changeBoard(i) {
      const doc = JSON.parse(engine.stateJson(handle));
      const board = boardIndex(doc);
      let shown;
      if (i % 2 === 0) {
        const owner = bots[(i / 2) % bots.length];
        // Where the engine lets the bot's town stand, roads aside.
        const [spots] = JSON.parse(engine.askAllAt(handle, JSON.stringify([['legalTownSpots', owner, true]])));
        const free = doc.vertices.filter((v) => spots.includes(v.id));
        if (free.length === 0) throw new Error('no free corner left for a town');
        const corner = free[(i * 7919) % free.length];
        Object.assign(corner, { owner, type: 'town' });
        doc.players[owner].pieces.towns -= 1;
        lastTown = { id: corner.id, owner };
        shown = `[data-vertex="${corner.id}"] [data-building="town"]`;
      } else {
        const side = (board.edgesAt.get(lastTown.id) ?? []).find((e) => e.owner === null);
        if (!side) throw new Error(`no free side at ${lastTown.id}`);
        side.owner = lastTown.owner;
        doc.players[lastTown.owner].pieces.roads -= 1;
        shown = `[data-edge="${side.id}"] [data-route]`;
      }
      load(doc);
      return { text: engine.stateJson(handle), shown };
    },
  };
}

// Runs in the page before it joins: every "state" event of the room stream
// is timed from its arrival until the next task has run with the layout up
// to date, with whether the piece the state added is then drawn.
function timeStateEvents() {
  window.__guestRedraws = [];
  // The room stream hands each event to its listeners as a MessageEvent of
  // the event's name, on an EventTarget of its own.
  const add = EventTarget.prototype.addEventListener;
  EventTarget.prototype.addEventListener = function (type, listener, options) {
    if (type !== 'state') return add.call(this, type, listener, options);
    const timed = (event) => {
      const t0 = performance.now();
      listener.call(this, event);
      const handled = performance.now() - t0;
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        // The layout brought up to date, without a query walking the page.
        document.body.getBoundingClientRect();
        void document.body.offsetHeight;
        const ms = performance.now() - t0;
        window.__guestRedraws.push({ ms, handled, shown: !!window.__guestExpects && document.querySelector(window.__guestExpects) !== null });
      };
      channel.port2.postMessage(null);
    };
    return add.call(this, type, timed, options);
  };
}

// Runs in the page: waits until `count` states were timed, then lets the
// view paint and settle before the next one comes.
function settled(count, done) {
  const check = () => {
    if (window.__guestRedraws.length >= count) requestAnimationFrame(() => requestAnimationFrame(() => done(window.__guestRedraws.at(-1))));
    else setTimeout(check, 1);
  };
  check();
}

async function main() {
  const program = await openProgram(sandbox);
  const { browser } = program;
  try {
    await createPlayer(browser, GUEST);
    await browser.execute(timeStateEvents);
    await browser.$('button=WiFi').click();

    const seats = [
      { id: 's0', kind: 'host', name: 'Bench host', color: '#dc2626', userid: null, connected: true },
      { id: 's1', kind: 'open', name: 'Open seat', color: '#2563eb', userid: null, connected: false },
    ];
    const room = await post('/rooms', { hostName: 'Bench host', roomName: 'Bench', seats, optionsSummary: 'lobby' });
    const { code, hostToken } = room;
    let request = null;
    await hostStream(code, hostToken, (name, data) => {
      if (name === 'join-request') request = data;
    });

    const inputs = await browser.$$('//h3[normalize-space()="Join with host IP + room code"]/..//input');
    await inputs[0].setValue('127.0.0.1');
    await inputs[1].setValue('17422');
    await inputs[2].setValue(code);
    await browser.$('button=Join').click();
    await browser.waitUntil(() => request !== null, { timeout: 15000, timeoutMsg: 'the join never reached the host' });
    const seated = [seats[0], { ...seats[1], kind: 'human', name: GUEST.name, connected: true }];
    await post(`/rooms/${code}/join-result`, {
      hostToken,
      clientId: request.clientId,
      guestToken: request.guestToken,
      ok: true,
      user: { userid: 2, name: GUEST.name },
      seatId: 's1',
      seats: seated,
    });
    await browser.$(`//*[@data-testid="seat-row"][contains(., "${GUEST.name}")]`).waitForExist({ timeout: 15000 });
    await post(`/rooms/${code}/lobby`, { hostToken, seats: seated, options: { radius: RADIUS }, phase: 'play' });

    const game = await hostGame('s1');
    const postState = (text) => post(`/rooms/${code}/state`, `{"hostToken":${JSON.stringify(hostToken)},"phase":"play","state":${text}}`);
    await postState(game.state());
    await browser.$('[data-testid="play-screen"]').waitForExist({ timeout: 120000 });
    await waitForSetUpTurn(browser, 'the guest never got its set-up turn');
    const board = await describeBoard(browser);

    const first = (await browser.execute(() => window.__guestRedraws.length)) ?? 0;
    const times = [];
    const handledTimes = [];
    let bytes = 0;
    for (let i = 0; i < WARMUP + SAMPLES; i += 1) {
      const next = game.changeBoard(i);
      bytes = next.text.length;
      await browser.execute((shown) => void (window.__guestExpects = shown), next.shown);
      await postState(next.text);
      const sample = await browser.executeAsync(settled, first + i + 1);
      if (!sample.shown) throw new Error(`state ${i} did not show its new piece (${next.shown})`);
      if (i >= WARMUP) {
        times.push(sample.ms);
        handledTimes.push(sample.handled);
      }
    }
    times.sort((a, b) => a - b);
    handledTimes.sort((a, b) => a - b);
    console.log(`radius-10 board: ${board.tiles} tiles, ${board.corners} corners drawn, ${board.glowing} glowing, view ${board.size} px, state ${bytes} bytes`);
    printTimes("guest redraw of a host's state that changes the board", times, WARMUP);
    // The event's own handler: the event's read, the engine's read of the
    // state and its changes, and whatever of the render runs inside it.
    printTimes('  of which the state event handler', handledTimes, WARMUP);
  } finally {
    await program.close();
  }
}

main().catch((failure) => {
  console.error(failure);
  process.exitCode = 1;
});
