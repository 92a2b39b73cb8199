// Play through the WebAssembly module under Node on the handle path, as the
// frontend plays: seeded games of four bots on a board of the given radius,
// every step a bot decision (decideBotCommandAt) and then the move as a game
// action (applyGameActionAt), or as the bot's command where the move has no
// action of its own (the bandit moved from the choice, a gold pick). Prints
// the median and p99 of each call, and which steps the slowest 1% were.
//
// The state is read as the page reads it: the whole document once per game,
// then each step's changes from the one before (stateChanges), applied to the
// document. Reading the whole text back on every step would make the bench
// mostly its own work: printing and parsing a quarter megabyte per step
// evicts the engine's state from the caches, and the calls it times then
// take several times longer than on the page.
//
// One untimed game first, so that the WebAssembly's hot functions are
// compiled by the optimising tier, as they are a few moves into a page's
// first game. Then the same games once more, each call timed as the fastest
// of a few runs on the same input: a figure of the calls' own cost that the
// machine's pauses leave alone (the plain p99 under load is mostly them).
//
// With expansions named (comma-separated flags, such as "empires" or
// "empires,empiresMaritime"), the games are played with them on. Under
// Empires the bots build no units yet, so before each of its build steps a
// player also takes the first Empires action the engine's legal sets offer
// (an attack, then an army, then a move), applied and timed as the page
// applies a person's: units then stand on the board, as in a game of people.
//
//   node engine/bench/play_bench.mjs [build/wasm/engine/brennix-engine.js] [radius] [games] [expansions]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { resolve } from 'node:path';

const modulePath = resolve(process.argv[2] ?? 'build/wasm/engine/brennix-engine.js');
const radius = Number(process.argv[3] ?? 10);
const games = Number(process.argv[4] ?? 3);
const expansions = Object.fromEntries((process.argv[5] ?? '').split(',').filter(Boolean).map((flag) => [flag, true]));
const empires = expansions.empires || expansions.empiresMaritime || expansions.empiresShoreChoice;
const REPEATS = 5;
const { default: createBrennixEngine } = await import(pathToFileURL(modulePath).href);
const engine = await createBrennixEngine();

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

// The first Empires action the legal sets offer the player to move, as a
// game action, or null: an attack by one of its units, else an army on the
// first deployment spot, else a move of a unit to the last spot it may reach.
function empiresAction(handle, state) {
  if (!empires || state.phase !== 'build' || state.pendingTrade) return null;
  const mine = state.units.filter((u) => u.owner === state.currentPlayer && u.kind !== 'balloon');
  const queries = [['canBuildArmy'], ['legalDeploySpots', 'army'], ...mine.flatMap((u) => [['legalUnitAttacks', u.id], ['legalUnitMoves', u.id]])];
  const [canBuild, spots, ...sets] = JSON.parse(engine.askAllAt(handle, JSON.stringify(queries)));
  for (let i = 0; i < mine.length; i++) {
    const { structures, units, midways } = sets[2 * i];
    if (structures.length) return ['attackStructure', { unitId: mine[i].id, vertexId: structures[0] }];
    if (units.length) return ['attackUnit', { unitId: mine[i].id, targetUnitId: units[0] }];
    if (midways.length) return ['destroyEnemyMidway', { unitId: mine[i].id, edgeId: midways[0] }];
  }
  if (canBuild && spots.vertices.length) return ['placeUnit', { kind: 'army', vertexId: spots.vertices[0] }];
  if (canBuild && spots.edges.length) return ['placeUnit', { kind: 'army', edgeId: spots.edges[0] }];
  for (let i = 0; i < mine.length; i++) {
    const { vertices, edges } = sets[2 * i + 1];
    if (vertices.length) return ['moveUnit', { unitId: mine[i].id, vertexId: vertices[vertices.length - 1] }];
    if (edges.length) return ['moveUnit', { unitId: mine[i].id, edgeId: edges[edges.length - 1] }];
  }
  return null;
}

// The page's own way of applying the engine's changes to the document before
// (web/src/engine/stateChanges.ts), its types stripped by the frontend's
// TypeScript, so that the bench reads states exactly as the page does.
async function pageApplyStateChanges() {
  const ts = createRequire(new URL('../../web/package.json', import.meta.url))('typescript');
  const source = readFileSync(new URL('../../web/src/engine/stateChanges.ts', import.meta.url), 'utf8');
  const { outputText } = ts.transpileModule(source, {
    compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 },
  });
  return (await import(`data:text/javascript,${encodeURIComponent(outputText)}`)).applyStateChanges;
}
const applyStateChanges = await pageApplyStateChanges();

// The Empires actions taken, by type, over all the games played.
const taken = {};

// Plays `count` seeded games; `time(kind, run)` runs each timed call.
function play(count, time) {
  engine.seedRandom(11);
  let steps = 0;
  for (let g = 0; g < count; g++) {
    let handle = engine.createGameState(seats, JSON.stringify({ radius, expansions }));
    if (handle === 0) throw new Error(engine.lastError());
    let state = JSON.parse(engine.stateJson(handle));
    for (let i = 0; i < 5000 && state.phase !== 'gameover'; i++) {
      let next;
      const fight = empiresAction(handle, state);
      if (state.pendingTrade) {
        next = time('apply', 'respondTrade', () => engine.applyGameActionAt(handle, 'respondTrade', JSON.stringify({ accept: false })));
      } else if (fight) {
        taken[fight[0]] = (taken[fight[0]] ?? 0) + 1;
        next = time('apply', fight[0], () => engine.applyGameActionAt(handle, fight[0], JSON.stringify(fight[1])));
        if (engine.stateRevision(next) === engine.stateRevision(handle)) throw new Error(`${fight[0]} was refused`);
      } else {
        const text = time('decide', state.phase, () => engine.decideBotCommandAt(handle));
        const command = JSON.parse(text);
        if (!command || command.error) break;
        const action = asAction(command, state.phase);
        if (action) next = time('apply', action[0], () => engine.applyGameActionAt(handle, action[0], JSON.stringify(action[1])));
        if (!action || engine.stateRevision(next) === engine.stateRevision(handle)) {
          if (action) engine.releaseState(next);
          next = engine.applyBotCommandAt(handle, text);
        }
      }
      if (next === 0) throw new Error(engine.lastError());
      state = applyStateChanges(state, JSON.parse(engine.stateChanges(handle, next)));
      engine.releaseState(handle);
      handle = next;
      steps++;
    }
    engine.releaseState(handle);
  }
  return steps;
}

const clock = () => process.hrtime.bigint();
const ms = (from, to) => Number(to - from) / 1e6;
const times = { apply: [], decide: [] };
const fastest = { apply: [], decide: [] };

play(1, (_name, _kind, run) => run());
const steps = play(games, (name, kind, run) => {
  const start = clock();
  const out = run();
  times[name].push({ kind, ms: ms(start, clock()) });
  return out;
});
// The same calls again, each the fastest of REPEATS runs on the same input;
// the repeats' own results are released. The repeats draw from the seeded
// random source too, so these games differ from the ones above, the same in
// every run.
play(games, (name, kind, run) => {
  let best = Infinity;
  let out;
  for (let r = 0; r < REPEATS; r++) {
    const start = clock();
    const result = run();
    best = Math.min(best, ms(start, clock()));
    if (r === 0) out = result;
    else if (name === 'apply' && result !== out) engine.releaseState(result);
  }
  fastest[name].push({ kind, ms: best });
  return out;
});

const report = (label, samples) => {
  const sorted = [...samples].sort((a, b) => a.ms - b.ms);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].ms;
  console.log(`${label}: median ${at(0.5).toFixed(3)} ms, p99 ${at(0.99).toFixed(3)} ms (${sorted.length} calls)`);
  const slowest = {};
  for (const { kind } of sorted.slice(Math.floor(0.99 * sorted.length))) slowest[kind] = (slowest[kind] ?? 0) + 1;
  const kinds = Object.entries(slowest).sort((a, b) => b[1] - a[1]).map(([kind, n]) => `${kind} ${n}`);
  console.log(`  slowest 1%: ${kinds.join(', ')}`);
};
const named = Object.keys(expansions).join(', ') || 'base game';
console.log(`${named}, radius ${radius}, ${games} games after one untimed, ${steps} steps, ${engine.liveStates()} states left`);
if (empires) console.log(`Empires actions taken: ${Object.entries(taken).map(([type, n]) => `${type} ${n}`).join(', ')}`);
report(`applyGameActionAt, radius ${radius}`, times.apply);
report(`decideBotCommandAt, radius ${radius}`, times.decide);
report(`applyGameActionAt, radius ${radius}, fastest of ${REPEATS}`, fastest.apply);
report(`decideBotCommandAt, radius ${radius}, fastest of ${REPEATS}`, fastest.decide);
