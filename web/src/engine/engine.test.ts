import { describe, expect, it } from 'vitest';
import { loadEngine } from './engine';

describe('engine module', () => {
  it('loads the WebAssembly build and answers with the product version', async () => {
    const engine = await loadEngine();
    expect(engine.engineVersion()).toBe('0.5.1');
  });
});
