// Play through the WebAssembly module under Node on the handle path, as the
// frontend plays: seeded games of four bots on a board of the given radius,
// every step a bot decision (decideBotCommandAt) and then the move as a game
// action (applyGameActionAt), or as the bot's command where the move has no
// action of its own (the bandit moved from the choice, a gold pick). Prints
// the median and p99 of each call.
//
//   node engine/bench/play_bench.mjs [build/wasm/engine/brennix-engine.js] [radius] [games]
import { pathToFileURL } from 'node:url';
import { resolve } from 'node:path';

const modulePath = resolve(process.argv[2] ?? 'build/wasm/engine/brennix-engine.js');
const radius = Number(process.argv[3] ?? 10);
const games = Number(process.argv[4] ?? 3);
const { default: createBrennixEngine } = await import(pathToFileURL(modulePath).href);
const engine = await createBrennixEngine();
engine.seedRandom(11);

const seats = JSON.stringify([1, 2, 3, 4].map((i) => ({ name: `Bot ${i}`, isBot: true })));

// The game action that carries out a bot's command, if there is one.
function asAction(command, phase) {
  const { type } = command;
  if (type === 'roll') return ['rollDice', {}];
  if (type === 'placeTown' || type === 'upgradeCity') return [type, { vertexId: command.vertexId }];
  if (type === 'placeRoad') return [type, { edgeId: command.edgeId }];
  if (type === 'moveBandit' && phase === 'bandit') return [type, { hexId: command.hexId }];
  if (type === 'chooseBanditTarget') return [type, { targetId: command.targetId }];
  if (type === 'buyDevCard' || type === 'endTurn' || type === 'playGuard') return [type, {}];
  if (type === 'playAction') return ['playActionCard', { cardType: command.cardType }];
  if (type === 'resolveActionPick') return [type, { resource: command.resource }];
  if (type === 'bankTrade' || type === 'proposeTrade') return [type, { give: command.give, get: command.get }];
  return null;
}

const decide = [];
const apply = [];
const timed = (into, run) => {
  const start = process.hrtime.bigint();
  const out = run();
  into.push(Number(process.hrtime.bigint() - start) / 1e6);
  return out;
};

let steps = 0;
for (let g = 0; g < games; g++) {
  let handle = engine.createGameState(seats, JSON.stringify({ radius }));
  if (handle === 0) throw new Error(engine.lastError());
  for (let i = 0; i < 5000; i++) {
    const state = JSON.parse(engine.stateJson(handle));
    if (state.phase === 'gameover') break;
    let next;
    if (state.pendingTrade) {
      next = timed(apply, () => engine.applyGameActionAt(handle, 'respondTrade', JSON.stringify({ accept: false })));
    } else {
      const text = timed(decide, () => engine.decideBotCommandAt(handle));
      const command = JSON.parse(text);
      if (!command || command.error) break;
      const action = asAction(command, state.phase);
      if (action) next = timed(apply, () => engine.applyGameActionAt(handle, action[0], JSON.stringify(action[1])));
      if (!action || engine.stateRevision(next) === engine.stateRevision(handle)) {
        if (action) engine.releaseState(next);
        next = engine.applyBotCommandAt(handle, text);
      }
    }
    if (next === 0) throw new Error(engine.lastError());
    engine.releaseState(handle);
    handle = next;
    steps++;
  }
  engine.releaseState(handle);
}

const report = (name, times) => {
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  console.log(`${name}: median ${at(0.5).toFixed(3)} ms, p99 ${at(0.99).toFixed(3)} ms (${times.length} calls)`);
};
console.log(`radius ${radius}, ${games} games, ${steps} steps, ${engine.liveStates()} states left`);
report(`applyGameActionAt, radius ${radius}`, apply);
report(`decideBotCommandAt, radius ${radius}`, decide);
