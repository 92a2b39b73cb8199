// Sizes of the engine's module and of the embedded assets, as bench figures
// ("figure<TAB>bytes" lines). Stored sizes follow the asset packer
// (src/lib/asset_packer.cpp): Brotli quality 11, window 22; the text files
// in one stream, index.html first, then by path (text mode), every other
// file in a stream of its own. A file of the text stream is figured by what
// it adds to the stream: the stream up to its end, stored, less the stream
// before it.
//   node scripts/asset-sizes.mjs <built frontend dir> <engine module dir>
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { extname, join, relative } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const [dist, moduleDir] = process.argv.slice(2);

const files = (dir) => readdirSync(dir, { withFileTypes: true }).flatMap((e) => (e.isDirectory() ? files(join(dir, e.name)) : [join(dir, e.name)]));
const stored = (bytes, mode) =>
  bytes.length === 0
    ? 0
    : brotliCompressSync(bytes, {
        params: {
          [constants.BROTLI_PARAM_QUALITY]: 11,
          [constants.BROTLI_PARAM_LGWIN]: 22,
          [constants.BROTLI_PARAM_MODE]: mode,
          [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
        },
      }).length;
const print = (figure, value) => console.log(`${figure}\t${value}`);

for (const name of ['brennix-engine.js', 'brennix-engine.wasm']) {
  const path = join(moduleDir, name);
  print(`module ${name} (bytes)`, existsSync(path) ? readFileSync(path).length : 'n/a (no such file)');
}

const textExtensions = new Set(['.html', '.js', '.mjs', '.css', '.svg', '.json', '.txt']);
// Byte order of the paths, as the packer sorts them.
const byPath = (a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0);
const all = files(dist)
  .map((path) => ({ path: relative(dist, path).split('\\').join('/'), bytes: readFileSync(path) }))
  .sort((a, b) => (a.path === 'index.html' ? -1 : b.path === 'index.html' ? 1 : byPath(a, b)));
const assets = [];
let before = Buffer.alloc(0);
let beforeStored = 0;
for (const { path, bytes } of all.filter((a) => textExtensions.has(extname(a.path)))) {
  before = Buffer.concat([before, bytes]);
  const upTo = stored(before, constants.BROTLI_MODE_TEXT);
  assets.push({ path, served: bytes.length, stored: upTo - beforeStored });
  beforeStored = upTo;
}
for (const { path, bytes } of all.filter((a) => !textExtensions.has(extname(a.path)))) {
  assets.push({ path, served: bytes.length, stored: stored(bytes, constants.BROTLI_MODE_GENERIC) });
}

const sum = (list, key) => list.reduce((total, asset) => total + asset[key], 0);
// Built names carry a content hash; the figures name the file without it,
// so that two builds' figures line up.
const unhashed = (path) => path.replace(/-[A-Za-z0-9_-]{8}(\.[a-z0-9]+)$/, '$1');
for (const asset of [...assets].sort((a, b) => b.stored - a.stored)) print(`asset ${unhashed(asset.path)}, stored (bytes)`, asset.stored);
const page = assets.filter((a) => /^assets\/index-.*\.js$/.test(a.path));
const wasm = assets.filter((a) => a.path.endsWith('.wasm'));
print('assets: page script, stored (bytes)', sum(page, 'stored'));
print('assets: WebAssembly, stored (bytes)', wasm.length ? sum(wasm, 'stored') : 'n/a (inside the page script)');
print('assets: all embedded, stored (bytes)', sum(assets, 'stored'));
print('assets: all embedded, served (bytes)', sum(assets, 'served'));
