import { engine } from './engine';
import type { GameState } from './gameState';

// Read-only questions to the engine about one state, asked in bulk.
//
// A redraw of a large board needs a few thousand answers (is this corner a
// legal town spot, is that side a legal road...). Each is one query: the
// engine function's name and its arguments after the state. `askAll` sends
// every query of a redraw in one call of the module's `askAllAt(handle,
// queriesJson)`, which answers a JSON array with one result per query.
// Where the module does not offer `askAllAt`, each query goes to the
// function's handle twin `${name}At(handle, ...args)`; a function the module
// does not export yet answers `undefined`, and callers fall back to showing
// nothing (no glow, no hint) rather than guessing the rule.

export type Query = readonly [name: string, ...args: (string | number | boolean | null)[]];

type Fn = (...args: unknown[]) => unknown;

function exported(name: string): Fn | undefined {
  const fn = engine()[name] as unknown;
  return typeof fn === 'function' ? (fn as Fn) : undefined;
}

// Which engine handle answers for a state. The app controller owns the
// handles of the games it holds: `bindStateHandle` lends one for its state
// and `unbindStateHandle` takes it back before the handle is released, so a
// question is never asked on a released handle. Only a state nobody lent a
// handle for (a test's copy, a state drawn outside a game) is loaded here,
// into a small cache of its own: the newest few by document identity,
// because a screen may draw an older state next to a newer one.
const lent = new WeakMap<GameState, number>();
const KEPT = 6;
const loaded = new Map<GameState, number>();

export function bindStateHandle(state: GameState, handle: number): void {
  lent.set(state, handle);
}

export function unbindStateHandle(state: GameState): void {
  lent.delete(state);
}

export function handleFor(state: GameState): number {
  const owned = lent.get(state);
  if (owned !== undefined) return owned;
  const known = loaded.get(state);
  if (known !== undefined) {
    loaded.delete(state);
    loaded.set(state, known);
    return known;
  }
  const load = exported('loadState');
  const handle = load ? Number(load(JSON.stringify(state))) : 0;
  if (handle === 0) return 0;
  loaded.set(state, handle);
  while (loaded.size > KEPT) {
    const [oldest, oldHandle] = loaded.entries().next().value as [GameState, number];
    loaded.delete(oldest);
    exported('releaseState')?.(oldHandle);
  }
  return handle;
}

function decode(value: unknown): unknown {
  if (typeof value !== 'string') return value;
  const first = value.trimStart()[0];
  if (first !== '[' && first !== '{') return value;
  try {
    return JSON.parse(value);
  } catch {
    return value;
  }
}

function askOne(handle: number, query: Query): unknown {
  const [name, ...args] = query;
  const twin = exported(`${name}At`);
  if (!twin) return undefined;
  return decode(twin(handle, ...args));
}

// One answer per query, in order; `undefined` where the engine cannot answer.
export function askAll(state: GameState, queries: readonly Query[]): unknown[] {
  if (queries.length === 0) return [];
  const bulk = exported('askAllAt');
  const needsHandle = bulk !== undefined || queries.some(([name]) => exported(`${name}At`) !== undefined);
  if (!needsHandle) return queries.map(() => undefined);
  const handle = handleFor(state);
  if (handle === 0) return queries.map(() => undefined);
  if (bulk) {
    const answers = decode(bulk(handle, JSON.stringify(queries)));
    if (Array.isArray(answers) && answers.length === queries.length) return answers;
  }
  return queries.map((query) => askOne(handle, query));
}

export function ask(state: GameState, query: Query): unknown {
  return askAll(state, [query])[0];
}

// Questions that need no state (catalogue, expansion flags): the plain function.
export function askPlain(name: string, ...args: unknown[]): unknown {
  const fn = exported(name);
  return fn ? decode(fn(...args)) : undefined;
}
