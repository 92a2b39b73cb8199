import createBrennixEngine from 'brennix-engine-module';

// The engine's WebAssembly module, loaded once. Its functions keep the
// engine's own names and take and return JSON text (states, actions,
// options, commands); predicates return booleans. Typed wrappers for each
// area live beside this file and call through `engine()`.
export type RawEngine = Record<string, (...args: never[]) => unknown> & {
  engineVersion(): string;
};

let loading: Promise<RawEngine> | undefined;
let loaded: RawEngine | undefined;

export function loadEngine(): Promise<RawEngine> {
  loading ??= createBrennixEngine().then((module) => {
    loaded = module as RawEngine;
    return loaded;
  });
  return loading;
}

// The loaded module, for synchronous calls once `loadEngine()` has resolved
// (the page waits for it before the first screen is drawn).
export function engine(): RawEngine {
  if (!loaded) throw new Error('The rules engine is not loaded yet.');
  return loaded;
}

// Calls an engine function by name with the given arguments.
export function callEngine<T>(name: string, ...args: unknown[]): T {
  const fn = engine()[name] as unknown as ((...a: unknown[]) => T) | undefined;
  if (typeof fn !== 'function') throw new Error(`The rules engine has no function ${name}.`);
  return fn(...args);
}
