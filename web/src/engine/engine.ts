import wasmUrl from 'brennix-engine-wasm?url';
import type { EngineModule } from 'brennix-engine-api';

// The engine's WebAssembly module, loaded once. Its functions keep the
// engine's own names and take and return JSON text (states, actions,
// options, commands); predicates return booleans. Their names and types
// come from the engine's table of exports (`brennix-engine-api`, generated
// by the build), so a call of a function the module lacks does not compile.
// Typed wrappers for each area live beside this file.
export type RawEngine = EngineModule;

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
      loaded = module;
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

// A JSON answer of the engine read back; {"error": text} throws.
export function engineJson<T>(text: string): T {
  const value = JSON.parse(text) as T | { error: string };
  if (value && typeof value === 'object' && !Array.isArray(value) && 'error' in value) throw new Error(String(value.error));
  return value as T;
}
