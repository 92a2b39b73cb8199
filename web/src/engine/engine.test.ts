import { readFileSync } from 'node:fs';
import { exportNames } from 'brennix-engine-api';
import { describe, expect, it } from 'vitest';
import { engine, loadEngine } from './engine';

// The product version the frontend ships with.
const productVersion: string = JSON.parse(readFileSync(new URL('../../package.json', import.meta.url), 'utf8')).version;

describe('engine module', () => {
  it('loads the WebAssembly build and answers with the product version', async () => {
    await loadEngine();
    expect(engine().engineVersion()).toBe(productVersion);
  });

  it("exports every function of its table, and the page's types name no other", async () => {
    await loadEngine();
    const module = engine() as unknown as Record<string, unknown>;
    expect(new Set(exportNames).size).toBe(exportNames.length);
    for (const name of exportNames) expect(typeof module[name], name).toBe('function');
    // @ts-expect-error A function the table does not list is no member of the module's type.
    expect(engine().createGame).toBeUndefined();
  });
});
