// Sizes of the engine's module and of the embedded assets, as bench figures
// ("figure<TAB>bytes" lines). Stored sizes use the asset packer's Brotli
// settings (quality 11, window 22).
//   node scripts/asset-sizes.mjs <built frontend dir> <engine module dir>
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join, relative } from 'node:path';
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

const assets = files(dist).map((path) => {
  const bytes = readFileSync(path);
  return { path: relative(dist, path), served: bytes.length, stored: stored(bytes) };
});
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
