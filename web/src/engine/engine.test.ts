import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { callEngine, engine, loadEngine } from './engine';

// The product version the frontend ships with.
const productVersion: string = JSON.parse(readFileSync(new URL('../../package.json', import.meta.url), 'utf8')).version;

describe('engine module', () => {
  it('loads the WebAssembly build and answers with the product version', async () => {
    await loadEngine();
    expect(engine().engineVersion()).toBe(productVersion);
    expect(callEngine<string>('engineVersion')).toBe(productVersion);
  });

  it('names a missing function plainly', async () => {
    await loadEngine();
    expect(() => callEngine('noSuchFunction')).toThrow('The rules engine has no function noSuchFunction.');
  });
});
