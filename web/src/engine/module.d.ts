// The engine's WebAssembly module, built by Emscripten into the build tree;
// its surface is typed from the engine's own table (brennix-engine-api).
declare module 'brennix-engine-module' {
  import type { EngineModule } from 'brennix-engine-api';
  const createBrennixEngine: (options?: Record<string, unknown>) => Promise<EngineModule>;
  export default createBrennixEngine;
}

// The module's WebAssembly binary, served as an asset of its own.
declare module 'brennix-engine-wasm?url' {
  const url: string;
  export default url;
}
