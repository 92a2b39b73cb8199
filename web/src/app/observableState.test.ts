import { describe, expect, it } from 'vitest';
import { ObservableState } from './observableState';

describe('a state that only sets, and what reacts to it', () => {
  it('runs each reaction once per change, in order, a reaction’s own change after the round, and tells listeners once it settled', () => {
    const cell = new ObservableState({ a: 0, b: 0 });
    const seen: string[] = [];
    // The first reaction keeps b at twice a; the second only watches.
    cell.react((next) => {
      seen.push(`double ${next.a}/${next.b}`);
      if (next.b !== next.a * 2) cell.set({ b: next.a * 2 });
    });
    cell.react((next, before) => seen.push(`watch ${before.a}/${before.b} → ${next.a}/${next.b}`));
    cell.subscribe(() => seen.push(`listener ${cell.get().a}/${cell.get().b}`));

    cell.set({ a: 3 });
    expect(seen).toEqual(['double 3/0', 'watch 0/0 → 3/0', 'double 3/6', 'watch 3/0 → 3/6', 'listener 3/6']);
    expect(cell.get()).toEqual({ a: 3, b: 6 });
  });

  it('forgets a change without reactions or listeners, and a failed reaction leaves no change waiting', () => {
    const cell = new ObservableState({ a: 0 });
    let calls = 0;
    cell.react((next) => {
      calls++;
      if (next.a === 1) {
        cell.set({ a: 2 });
        throw new Error('refused');
      }
    });
    cell.subscribe(() => calls++);
    cell.forget({ a: 5 });
    expect([cell.get(), calls]).toEqual([{ a: 5 }, 0]);
    expect(() => cell.set({ a: 1 })).toThrow('refused');
    cell.set({ a: 7 });
    expect([cell.get(), calls]).toEqual([{ a: 7 }, 3]);
  });
});
