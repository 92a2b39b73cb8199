// Sizes of the engine's module and of the embedded assets, as bench figures
// ("figure<TAB>bytes" lines). The asset packer (src/lib/asset_packer.cpp)
// stores every file in one Brotli stream (quality 11, window 22): index.html
// first, then the text files, then the others, each kind by path. The total
// is that stream; each file is also figured stored alone, as it would be
// without the others, and the difference is what sharing the stream saves.
//   node scripts/asset-sizes.mjs <built frontend dir> <engine module dir>
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { extname, join, relative } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const [dist, moduleDir] = process.argv.slice(2);

const files = (dir) => readdirSync(dir, { withFileTypes: true }).flatMap((e) => (e.isDirectory() ? files(join(dir, e.name)) : [join(dir, e.name)]));
const stored = (bytes) =>
  brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_LGWIN]: 22, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }).length;
const print = (figure, value) => console.log(`${figure}\t${value}`);

for (const name of ['brennix-engine.js', 'brennix-engine.wasm']) {
  const path = join(moduleDir, name);
  print(`module ${name} (bytes)`, existsSync(path) ? readFileSync(path).length : 'n/a (no such file)');
}

const textExtensions = new Set(['.html', '.js', '.mjs', '.css', '.svg', '.json', '.txt']);
// The packer's order: byte order of the path within each kind.
const order = (a) => [a.path === 'index.html' ? 0 : 1, textExtensions.has(extname(a.path)) ? 0 : 1, a.path];
const compare = (a, b) => {
  const [x, y] = [order(a), order(b)];
  return x[0] - y[0] || x[1] - y[1] || (x[2] < y[2] ? -1 : x[2] > y[2] ? 1 : 0);
};
const assets = files(dist)
  .map((path) => ({ path: relative(dist, path).split('\\').join('/'), bytes: readFileSync(path) }))
  .sort(compare)
  .map(({ path, bytes }) => ({ path, bytes, served: bytes.length, alone: stored(bytes) }));
const stream = stored(Buffer.concat(assets.map((a) => a.bytes)));

const sum = (list, key) => list.reduce((total, asset) => total + asset[key], 0);
// Built names carry a content hash; the figures name the file without it,
// so that two builds' figures line up.
const unhashed = (path) => path.replace(/-[A-Za-z0-9_-]{8}(\.[a-z0-9]+)$/, '$1');
for (const asset of [...assets].sort((a, b) => b.alone - a.alone)) print(`asset ${unhashed(asset.path)}, stored alone (bytes)`, asset.alone);
const page = assets.filter((a) => /^assets\/index-.*\.js$/.test(a.path));
const wasm = assets.filter((a) => a.path.endsWith('.wasm'));
print('assets: page script, stored alone (bytes)', sum(page, 'alone'));
print('assets: WebAssembly, stored alone (bytes)', wasm.length ? sum(wasm, 'alone') : 'n/a (inside the page script)');
print('assets: one stream saves (bytes)', sum(assets, 'alone') - stream);
print('assets: all embedded, stored (bytes)', stream);
print('assets: all embedded, served (bytes)', sum(assets, 'served'));
