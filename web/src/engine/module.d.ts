// The engine's WebAssembly module, built by Emscripten into the build tree.
declare module 'brennix-engine-module' {
  const createBrennixEngine: (options?: Record<string, unknown>) => Promise<Record<string, (...args: never[]) => unknown>>;
  export default createBrennixEngine;
}

// The module's WebAssembly binary, served as an asset of its own.
declare module 'brennix-engine-wasm?url' {
  const url: string;
  export default url;
}
