import { describe, expect, it } from 'vitest';
import { callEngine, engine, loadEngine } from './engine';

describe('engine module', () => {
  it('loads the WebAssembly build and answers with the product version', async () => {
    await loadEngine();
    expect(engine().engineVersion()).toBe('0.5.1');
    expect(callEngine<string>('engineVersion')).toBe('0.5.1');
  });

  it('names a missing function plainly', async () => {
    await loadEngine();
    expect(() => callEngine('noSuchFunction')).toThrow('The rules engine has no function noSuchFunction.');
  });
});
