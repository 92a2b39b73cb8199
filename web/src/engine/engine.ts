import wasmUrl from 'brennix-engine-wasm?url';

// The engine's WebAssembly module, loaded once. Its functions keep the
// engine's own names and take and return JSON text (states, actions,
// options, commands); predicates return booleans. Typed wrappers for each
// area live beside this file and call through `engine()`.
export type RawEngine = Record<string, (...args: never[]) => unknown> & {
  engineVersion(): string;
};

let loading: Promise<RawEngine> | undefined;
let loaded: RawEngine | undefined;

// Starts loading on the first call; the page calls it once its first screen
// is drawn, so that the module's script and WebAssembly load while it shows.
export function loadEngine(): Promise<RawEngine> {
  // The WebAssembly is an asset of its own, under the name the build gave it.
  const locateFile = (file: string) => (file.endsWith('.wasm') ? wasmUrl : file);
  loading ??= import('brennix-engine-module')
    .then(({ default: createBrennixEngine }) => createBrennixEngine({ locateFile }))
    .then((module) => {
      loaded = module as RawEngine;
      return loaded;
    });
  return loading;
}

export function engineLoaded(): boolean {
  return loaded !== undefined;
}

// The loaded module, for synchronous calls once `loadEngine()` has resolved
// (screens that call the engine are drawn only then).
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
