// The fog of war as the board asks it on each redraw, in the WebAssembly
// module under Node: a radius-10 Water & Steam game with fog on, in the
// build phase, with towns and roads for three players and three of Ann's
// balloons; every tile, corner and side asked in one askAllAt call, beside
// the viewer and the enemy-pieces switch, as the play screen asks them.
//
//   node engine/bench/fog_bench.mjs [build/wasm/engine/brennix-engine.js]
import { pathToFileURL } from 'node:url';
import { resolve } from 'node:path';
import { measure } from './lib/timing.mjs';

const modulePath = resolve(process.argv[2] ?? 'build/wasm/engine/brennix-engine.js');
const { default: createBrennixEngine } = await import(pathToFileURL(modulePath).href);
const engine = await createBrennixEngine();
engine.seedRandom(5);

const created = engine.createGameState(
  JSON.stringify([{ name: 'Ann' }, { name: 'Bob', isBot: true }, { name: 'Cy', isBot: true }]),
  JSON.stringify({ radius: 10, expansions: { waterSteam: true } }),
);
if (created === 0) throw new Error(engine.lastError());
const state = JSON.parse(engine.stateJson(created));
engine.releaseState(created);
if (!state.fogOfWar.enabled) throw new Error('fog of war is off');
state.phase = 'build';
state.currentPlayer = 0;

// Each player holds towns spread over the board, each with a road of two
// sides leading away; Ann also has three balloons on free corners.
const edgesAt = new Map();
for (const edge of state.edges)
  for (const end of [edge.v1, edge.v2]) edgesAt.set(end, [...(edgesAt.get(end) ?? []), edge]);
const townsEach = 4;
const step = Math.floor(state.vertices.length / (3 * townsEach + 3));
let at = step;
for (let town = 0; town < townsEach; town++)
  for (const owner of [0, 1, 2]) {
    const corner = state.vertices[at];
    Object.assign(corner, { owner, type: town === 0 ? 'city' : 'town' });
    let from = corner.id;
    for (let length = 0; length < 2; length++) {
      const edge = (edgesAt.get(from) ?? []).find((e) => e.owner === null);
      if (!edge) break;
      edge.owner = owner;
      from = edge.v1 === from ? edge.v2 : edge.v1;
    }
    at += step;
  }
for (let i = 0; i < 3; i++)
  state.units.push({
    id: `u-0-bal-1-b${i}`,
    owner: 0,
    kind: 'balloon',
    vertexId: state.vertices[at + i * step].id,
    edgeId: null,
    movedThisTurn: false,
  });
const handle = engine.loadState(JSON.stringify(state));
if (handle === 0) throw new Error(engine.lastError());

const queries = [
  ['fogViewerId', null],
  ['hidesEnemyPieces'],
  ...state.hexes.map((h) => ['isHexVisible', 0, h.id]),
  ...state.vertices.map((v) => ['isVertexVisible', 0, v.id]),
  ...state.edges.map((e) => ['isEdgeVisible', 0, e.id]),
];

const bulk = () => JSON.parse(engine.askAllAt(handle, JSON.stringify(queries)));
const answers = bulk();
if (answers.length !== queries.length) throw new Error('unexpected answers');
const seen = answers.slice(2).filter((a) => a === true).length;
console.log(
  `${state.hexes.length} tiles, ${state.vertices.length} corners, ${state.edges.length} sides: ` +
    `${queries.length} queries, ${seen} visible, viewer ${answers[0]}, enemy pieces hidden ${answers[1]}`,
);

measure('askAllAt, fog of every tile, corner and side', 200, bulk);
measure('askAllAt, the visible set', 200, () => JSON.parse(engine.askAllAt(handle, JSON.stringify([['visibleHexes', 0]]))));
measure('askAllAt, the hidden tiles, corners and sides', 200, () =>
  JSON.parse(engine.askAllAt(handle, JSON.stringify([['hidesEnemyPieces'], ['hiddenPlaces', 0]]))),
);
engine.releaseState(handle);
