// The engine's WebAssembly module, run here under Node, for what the tests
// must know of a state: above all what fog of war must keep off the page.
// The engine says which tiles, corners and sides a viewer cannot see in a
// state; no enemy piece or harbour there may be drawn.
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const MODULE = resolve(process.env.BRENNIX_WASM ?? new URL('../build/wasm/engine/brennix-engine.js', import.meta.url).pathname);
let engine;

async function loadedEngine() {
  if (!engine) {
    const { default: createBrennixEngine } = await import(pathToFileURL(MODULE).href);
    engine = await createBrennixEngine();
  }
  return engine;
}

// Answers `queries` about `state`, as the page's engine would.
export async function askEngine(state, queries) {
  await loadedEngine();
  const handle = engine.loadState(JSON.stringify(state));
  assert.ok(handle !== 0, `the engine read the state: ${engine.lastError()}`);
  try {
    return JSON.parse(engine.askAllAt(handle, JSON.stringify(queries)));
  } finally {
    engine.releaseState(handle);
  }
}

// The state after the current player's action `type` with `payload`, or
// null when the engine refuses it (it then changes nothing).
export async function stateAfter(state, type, payload) {
  await loadedEngine();
  const handle = engine.loadState(JSON.stringify(state));
  assert.ok(handle !== 0, `the engine read the state: ${engine.lastError()}`);
  const next = engine.applyGameActionAt(handle, type, JSON.stringify(payload));
  try {
    if (!next || engine.stateRevision(next) === engine.stateRevision(handle)) return null;
    return JSON.parse(engine.stateJson(next));
  } finally {
    if (next) engine.releaseState(next);
    engine.releaseState(handle);
  }
}

// The places `viewer` cannot see, as sets of ids.
export async function hiddenFrom(state, viewer) {
  const [hides, places] = await askEngine(state, [['hidesEnemyPieces'], ['hiddenPlaces', viewer]]);
  return {
    hidesEnemyPieces: hides === true,
    hexes: new Set(places.hexes),
    vertices: new Set(places.vertices),
    edges: new Set(places.edges),
  };
}

// The enemy pieces of `state` that `viewer` cannot see.
export async function piecesUnderFog(state, viewer) {
  const hidden = await hiddenFrom(state, viewer);
  const enemy = (owner) => owner !== null && owner !== undefined && owner !== viewer;
  return {
    hidden,
    buildings: state.vertices.filter((v) => enemy(v.owner) && v.type && hidden.vertices.has(v.id)).map((v) => v.id),
    routes: state.edges.filter((e) => enemy(e.owner) && hidden.edges.has(e.id)).map((e) => e.id),
    units: state.units
      .filter((u) => enemy(u.owner) && ((u.vertexId && hidden.vertices.has(u.vertexId)) || (u.edgeId && hidden.edges.has(u.edgeId))))
      .map((u) => u.id),
    harbours: state.vertices.filter((v) => v.port && hidden.vertices.has(v.id)).length,
  };
}

// Checks the page against the engine's fog for the state it shows: fogged
// tiles drawn as fog, and the page's source holding none of the hidden
// enemy pieces nor the hidden harbours. Answers what was hidden.
export async function assertFogKeepsOff(browser, state, viewer) {
  const under = await piecesUnderFog(state, viewer);
  assert.ok(under.hidden.hidesEnemyPieces, 'this game hides enemy pieces');
  const source = await browser.getPageSource();
  for (const id of under.buildings) assert.ok(!source.includes(`data-vertex="${id}"`), `the hidden enemy building at ${id} is not on the page`);
  for (const id of under.units) assert.ok(!source.includes(`data-unit="${id}"`), `the hidden enemy unit ${id} is not on the page`);
  const drawn = await browser.execute(
    (routes) => ({
      routes: routes.filter((id) => document.querySelector(`[data-edge="${CSS.escape(id)}"] [data-route]`)),
      harbours: document.querySelectorAll('[data-harbor]').length,
      fogged: [...document.querySelectorAll('[data-fogged]')].map((g) => g.getAttribute('data-fogged')),
    }),
    under.routes,
  );
  assert.deepEqual(drawn.routes, [], 'no hidden enemy route is drawn');
  const ports = state.vertices.filter((v) => v.port).length;
  assert.equal(drawn.harbours, ports - under.harbours, 'only the harbours in sight are drawn');
  assert.deepEqual(new Set(drawn.fogged), under.hidden.hexes, 'the tiles out of sight are drawn as fog');
  return under;
}
