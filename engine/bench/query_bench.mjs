// The board's worst case in the WebAssembly module under Node: one question
// per corner and per side of a radius-10 board in one askAllAt call, as the
// play screen asks it (queries written and answers read as JSON), beside the
// same questions asked one call at a time. Then the Empires board: every
// unit's whole legal sets (moves, attacks, rubble, movement network) and the
// deployment spots of both kinds in one call, beside one selected unit's
// moves asked of every corner and side.
//
//   node engine/bench/query_bench.mjs [build/wasm/engine/brennix-engine.js]
import { pathToFileURL } from 'node:url';
import { resolve } from 'node:path';
import { measure } from './lib/timing.mjs';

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

const bulk = () => JSON.parse(engine.askAllAt(handle, JSON.stringify(queries)));
const answers = bulk();
const glowing = answers.filter((a) => a === true).length;
if (answers.length !== queries.length || glowing === 0) throw new Error('unexpected answers');
console.log(`${state.vertices.length} corners, ${state.edges.length} sides: ${queries.length} queries, ${glowing} true`);

measure('askAllAt, every corner and side', 200, bulk);
measure('one call per corner and side', 50, () => {
  for (const query of queries) engine.askAllAt(handle, JSON.stringify([query]));
});
measure('askAllAt, the legal sets', 200, () =>
  JSON.parse(engine.askAllAt(handle, JSON.stringify([['legalTownSpots', 0, false], ['legalRoadEdges', 0, null]]))),
);
engine.releaseState(handle);

// Four players on a radius-10 Empires board with fleets and rubble: each
// with two towns, a winding stretch of routes from each (maritime where a
// side touches sea), an army on every third corner of it and a fleet on
// every fourth maritime route, up to the 20 forces of a Deathmatch.
const empiresCreated = engine.createGameState(
  JSON.stringify([0, 1, 2, 3].map((i) => ({ name: `P${i}` }))),
  JSON.stringify({
    radius: 10,
    expansions: { empires: true, empiresMaritime: true, empiresRubbleClear: true },
    pieceLimits: { forces: 20 },
  }),
);
const war = JSON.parse(engine.stateJson(empiresCreated));
engine.releaseState(empiresCreated);
war.phase = 'build';
war.currentPlayer = 0;
const vertexById = new Map(war.vertices.map((v) => [v.id, v]));
const hexById = new Map(war.hexes.map((h) => [h.id, h]));
const edgesAt = new Map();
for (const edge of war.edges)
  for (const end of [edge.v1, edge.v2]) edgesAt.set(end, [...(edgesAt.get(end) ?? []), edge]);
const touchesSea = (edge) =>
  vertexById.get(edge.v1).hexes.some((h) => vertexById.get(edge.v2).hexes.includes(h) && hexById.get(h)?.resource === 'sea');
let pick = 12345;
const next = (n) => ((pick = (pick * 1103515245 + 12345) % 2147483648), pick % n);
let units = 0;
const taken = new Set();
for (let player = 0; player < 4; player++) {
  let forces = 0;
  for (let town = 0; town < 2; town++) {
    let at = war.vertices[next(war.vertices.length)];
    if (at.owner != null) continue;
    Object.assign(at, { owner: player, type: town ? 'city' : 'town' });
    for (let step = 0; step < 40; step++) {
      const free = (edgesAt.get(at.id) ?? []).filter((e) => e.owner == null);
      if (free.length === 0) break;
      const edge = free[next(free.length)];
      edge.owner = player;
      if (touchesSea(edge)) edge.isMaritime = true;
      at = vertexById.get(edge.v1 === at.id ? edge.v2 : edge.v1);
      const place = edge.isMaritime ? step % 4 === 0 : step % 3 === 0;
      const fleet = edge.isMaritime === true;
      const spot = fleet ? edge.id : at.id;
      if (!place || forces >= 20 || taken.has(spot)) continue;
      taken.add(spot);
      war.units.push({
        id: `u-${player}-${units++}`,
        owner: player,
        kind: fleet ? 'fleet' : 'army',
        vertexId: fleet ? null : at.id,
        edgeId: fleet ? edge.id : null,
        movedThisTurn: false,
      });
      forces++;
    }
  }
}
Object.assign(war.players[0].resources, { grain: 4, ore: 4, wood: 4 });
war.hostileActionsBudget = 3;
const warHandle = engine.loadState(JSON.stringify(war));
if (warHandle === 0) throw new Error(engine.lastError());

const setQueries = [
  ...war.units.flatMap((u) => [
    ['legalUnitMoves', u.id],
    ['legalUnitAttacks', u.id],
    ['legalRubbleClears', u.id],
    ['unitMovementNetwork', u.id],
  ]),
  ['legalDeploySpots', 'army'],
  ['legalDeploySpots', 'fleet'],
];
const sets = JSON.parse(engine.askAllAt(warHandle, JSON.stringify(setQueries)));
const selected = war.units.find((u) => u.owner === 0);
const moveCount = sets.filter((a, i) => setQueries[i][0] === 'legalUnitMoves').reduce((n, a) => n + a.vertices.length + a.edges.length, 0);
if (sets.some((a) => a === null) || moveCount === 0) throw new Error('unexpected Empires answers');
console.log(`Empires: ${war.units.length} units, ${setQueries.length} set queries, ${moveCount} legal moves in all`);
measure("askAllAt, every unit's legal sets and both kinds' deployment spots", 200, () =>
  JSON.parse(engine.askAllAt(warHandle, JSON.stringify(setQueries))),
);
const selectedQueries = [
  ...['legalUnitMoves', 'legalUnitAttacks', 'legalRubbleClears', 'unitMovementNetwork'].map((name) => [name, selected.id]),
  ['legalDeploySpots', 'army'],
  ['legalDeploySpots', 'fleet'],
];
measure("askAllAt, one selected unit's legal sets and both kinds' deployment spots", 200, () =>
  JSON.parse(engine.askAllAt(warHandle, JSON.stringify(selectedQueries))),
);
const perSpot = [
  ...war.vertices.map((v) => ['canMoveUnit', selected.id, v.id, null]),
  ...war.edges.map((e) => ['canMoveUnit', selected.id, null, e.id]),
];
measure("askAllAt, one unit's moves asked of every corner and side", 50, () =>
  JSON.parse(engine.askAllAt(warHandle, JSON.stringify(perSpot))),
);
engine.releaseState(warHandle);
