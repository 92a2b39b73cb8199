// Runs inside the module's factory, before the WebAssembly is looked for.
// A web page fetches the .wasm file (its address from `locateFile`) and
// compiles it while it streams in. Node has no fetch for files, so there the
// module reads the file that lies beside this script, whatever `locateFile`
// says (a bundler's address means nothing on disk).
if (typeof process == 'object' && typeof process.versions == 'object' && process.versions.node && !Module['instantiateWasm']) {
  Module['instantiateWasm'] = function (imports, receiveInstance) {
    // Reached through the process rather than imported, so that bundlers
    // leave Node's file module out of the page.
    if (typeof process.getBuiltinModule != 'function') {
      readyPromiseReject(new Error('The rules engine needs Node 20.16 or later.'));
      return {};
    }
    process
      .getBuiltinModule('node:fs/promises')
      .readFile(new URL('brennix-engine.wasm', _scriptDir))
      .then(function (bytes) {
        return WebAssembly.instantiate(bytes, imports);
      })
      .then(function (result) {
        receiveInstance(result.instance, result.module);
      })
      .catch(readyPromiseReject);
    return {};
  };
}
