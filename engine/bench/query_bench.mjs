// The board's worst case in the WebAssembly module under Node: one question
// per corner and per side of a radius-10 board in one askAllAt call, as the
// play screen asks it (queries written and answers read as JSON), beside the
// same questions asked one call at a time.
//
//   node engine/bench/query_bench.mjs [build/wasm/engine/brennix-engine.js]
import { pathToFileURL } from 'node:url';
import { resolve } from 'node:path';

const modulePath = resolve(process.argv[2] ?? 'build/wasm/engine/brennix-engine.js');
const { default: createBrennixEngine } = await import(pathToFileURL(modulePath).href);
const engine = await createBrennixEngine();
engine.seedRandom(5);

// A radius-10 game in the build phase: Ann's town and two roads in the
// middle, Bob's town at the edge, the price of a town in Ann's hand.
const created = engine.createGameState(JSON.stringify([{ name: 'Ann' }, { name: 'Bob' }, { name: 'Cy' }]), JSON.stringify({ radius: 10 }));
const state = JSON.parse(engine.stateJson(created));
engine.releaseState(created);
state.phase = 'build';
state.currentPlayer = 0;
const home = state.vertices[Math.floor(state.vertices.length / 2)];
Object.assign(home, { owner: 0, type: 'town' });
Object.assign(state.vertices[0], { owner: 1, type: 'town' });
for (const edge of state.edges.filter((e) => e.v1 === home.id || e.v2 === home.id).slice(0, 2)) edge.owner = 0;
Object.assign(state.players[0].resources, { wood: 4, brick: 4, sheep: 4, grain: 4 });
const handle = engine.loadState(JSON.stringify(state));
if (handle === 0) throw new Error(engine.lastError());

const queries = [
  ...state.vertices.map((v) => ['canPlaceTown', 0, v.id, false]),
  ...state.edges.map((e) => ['canPlaceRoad', 0, e.id, null]),
];

function measure(name, rounds, run) {
  for (let i = 0; i < 5; i++) run();
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const start = process.hrtime.bigint();
    run();
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  console.log(`${name}: median ${at(0.5).toFixed(3)} ms, p99 ${at(0.99).toFixed(3)} ms (${rounds} rounds)`);
}

const bulk = () => JSON.parse(engine.askAllAt(handle, JSON.stringify(queries)));
const answers = bulk();
const glowing = answers.filter((a) => a === true).length;
if (answers.length !== queries.length || glowing === 0) throw new Error('unexpected answers');
console.log(`${state.vertices.length} corners, ${state.edges.length} sides: ${queries.length} queries, ${glowing} true`);

measure('askAllAt, every corner and side', 200, bulk);
measure('one call per corner and side', 50, () => {
  for (const v of state.vertices) engine.canPlaceTownAt(handle, 0, v.id, false);
  for (const e of state.edges) engine.canPlaceRoadAt(handle, 0, e.id, '');
});
measure('askAllAt, the legal sets', 200, () =>
  JSON.parse(engine.askAllAt(handle, JSON.stringify([['legalTownSpots', 0, false], ['legalRoadEdges', 0, null]]))),
);
engine.releaseState(handle);
