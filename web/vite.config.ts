import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { fileURLToPath } from 'node:url';

// The engine's WebAssembly module lives in the build tree (see
// scripts/build.sh); nothing generated is kept in the source tree.
const buildDir = process.env.BRENNIX_BUILD_DIR ?? fileURLToPath(new URL('../build', import.meta.url));

export default defineConfig({
  base: './',
  plugins: [react(), tailwindcss()],
  // The logo, served under its own name: the shell reads it for the window's icon.
  publicDir: fileURLToPath(new URL('../icons', import.meta.url)),
  resolve: {
    alias: [
      // The router's package offers only its development build to bundlers;
      // its production build leaves out the development warnings.
      { find: /^react-router$/, replacement: fileURLToPath(new URL('./node_modules/react-router/dist/production/index.mjs', import.meta.url)) },
      { find: /^brennix-engine-module$/, replacement: `${buildDir}/wasm/engine/brennix-engine.js` },
      // The module's types and its query table's answer forms, written by the
      // same build from the engine's tables (engine/wasm/schema.cpp).
      { find: /^brennix-engine-api$/, replacement: `${buildDir}/wasm/engine/engine-api.ts` },
      // Imported with `?url`: the binary becomes an asset of the page.
      { find: /^brennix-engine-wasm(?=\?)/, replacement: `${buildDir}/wasm/engine/brennix-engine.wasm` },
    ],
  },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    // The window's web view loads modules ahead by itself.
    modulePreload: { polyfill: false },
    // Terser's repeated passes store about 0.7 kB less than the default
    // minifier, most of it in the engine module's script.
    minify: 'terser',
    terserOptions: { compress: { passes: 3 }, format: { comments: false } },
  },
  test: {
    environment: 'node',
    include: ['src/**/*.test.{ts,tsx}'],
    // A guard against a hung test, not a speed check: the whole-game tests
    // take several seconds each on a loaded two-core machine.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
