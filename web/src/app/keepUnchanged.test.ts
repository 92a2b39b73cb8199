import { describe, expect, it } from 'vitest';
import { keepUnchanged } from './keepUnchanged';

describe('keepUnchanged', () => {
  it('keeps every equal part as the object it was, and only those', () => {
    const before = { phase: 'roll', players: [{ id: 0, cards: { wood: 1 } }, { id: 1, cards: { wood: 2 } }], log: ['a'] };
    const next = JSON.parse(JSON.stringify({ ...before, players: [before.players[0], { id: 1, cards: { wood: 3 } }] }));
    const kept = keepUnchanged(before, next);
    expect(kept).toEqual(next);
    expect(kept).not.toBe(before);
    expect(kept.players[0]).toBe(before.players[0]);
    expect(kept.players[1]).not.toBe(before.players[1]);
    expect(kept.log).toBe(before.log);
    expect(keepUnchanged(before, JSON.parse(JSON.stringify(before)))).toBe(before);
  });

  it.each([
    [{ a: 1 }, { a: 1, b: 2 }],
    [{ a: 1, b: 2 }, { a: 1 }],
    [[1, 2], [1]],
    [{ a: [1] }, { a: { 0: 1 } }],
    [{ a: null }, { a: {} }],
  ])('sees a change from %j to %j', (before, next) => {
    const kept = keepUnchanged<unknown>(before, next);
    expect(kept).not.toBe(before);
    expect(kept).toEqual(next);
  });
});
