import { describe, expect, it } from 'vitest';
import { engine, loadEngine } from './engine';
import { applyStateChanges, type StateChange } from './stateChanges';

describe('applyStateChanges', () => {
  it.each<[string, object, StateChange[], object]>([
    ['sets a nested member', { a: { b: 1 }, c: [1] }, [{ at: ['a', 'b'], set: 2 }], { a: { b: 2 }, c: [1] }],
    ['appends one past the end', { log: ['x'] }, [{ at: ['log', 1], set: 'y' }], { log: ['x', 'y'] }],
    [
      'cuts an array, then sets an item',
      { log: ['x', 'y', 'z'] },
      [
        { at: ['log'], length: 1 },
        { at: ['log', 0], set: 'w' },
      ],
      { log: ['w'] },
    ],
    ['replaces the whole document', { a: 1 }, [{ at: [], set: { b: 2 } }], { b: 2 }],
  ])('%s', (_, before, changes, after) => {
    const kept = JSON.stringify(before);
    expect(applyStateChanges(before, changes)).toEqual(after);
    expect(JSON.stringify(before)).toBe(kept);
  });

  it('shares what did not change and copies each changed path once', () => {
    const before = { hexes: [{ id: 'a' }], players: [{ n: 1 }, { n: 2 }] };
    const after = applyStateChanges(before, [
      { at: ['players', 1, 'n'], set: 3 },
      { at: ['players', 1, 'm'], set: 4 },
    ]);
    expect(after.hexes).toBe(before.hexes);
    expect(after.players[0]).toBe(before.players[0]);
    expect(after.players[1]).toEqual({ n: 3, m: 4 });
    expect(before.players[1]).toEqual({ n: 2 });
  });

  it('rebuilds every state of a game the bots play, from the engine’s changes alone', async () => {
    await loadEngine();
    engine().seedRandom(11);
    const players = JSON.stringify(['Ann', 'Bob', 'Cy'].map((name) => ({ name, isBot: true })));
    let handle = engine().createGameState(players, JSON.stringify({ radius: 3 }));
    let state = JSON.parse(engine().stateJson(handle)) as { phase: string; hexes: unknown };
    const board = state.hexes;
    for (let step = 0; step < 120 && state.phase !== 'gameover'; step += 1) {
      const command = engine().decideBotCommandAt(handle);
      const next = engine().applyBotCommandAt(handle, command);
      expect(next).toBeGreaterThan(0);
      const rebuilt = applyStateChanges(state, JSON.parse(engine().stateChanges(handle, next)) as StateChange[]);
      expect(JSON.stringify(rebuilt)).toBe(JSON.stringify(JSON.parse(engine().stateJson(next))));
      engine().releaseState(handle);
      handle = next;
      state = rebuilt;
    }
    // Tiles never change in this game: the first document's array is still the one drawn.
    expect(state.hexes).toBe(board);
    engine().releaseState(handle);
  });
});
