import createBrennixEngine from 'brennix-engine-module';

// A typed facade over the engine's WebAssembly module. States travel as JSON
// text across the boundary; the functions keep the engine's own names.
export interface EngineModule {
  engineVersion(): string;
}

let loading: Promise<EngineModule> | undefined;

export function loadEngine(): Promise<EngineModule> {
  loading ??= createBrennixEngine().then((module) => module as unknown as EngineModule);
  return loading;
}
