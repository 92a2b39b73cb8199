import { callEngine, loadEngine } from '../engine/engine';
import type { Query } from '../engine/askEngine';
import type { ExpansionFlags, GameState, Unit } from '../engine/gameState';
import type { Asker } from './targets';

// Every expansion switched off; tests spread the ones they want over it.
export const NO_EXPANSIONS: ExpansionFlags = {
  voyagers: false,
  citiesGuards: false,
  lakesMarkets: false,
  empires: false,
  empiresMaritime: false,
  empiresRubbleClear: false,
  empiresShoreChoice: false,
  waterSteam: false,
};

// A unit standing on a corner or a side, not yet moved this turn.
export const unitAt = (id: string, owner: number, at: { vertexId?: string; edgeId?: string }, kind: Unit['kind'] = 'army'): Unit => ({
  id,
  owner,
  kind,
  vertexId: at.vertexId ?? null,
  edgeId: at.edgeId ?? null,
  movedThisTurn: false,
});

// Games for tests come from the engine itself, seeded so they repeat.
export async function engineGame(options: Record<string, unknown> = {}, players = ['Ann', 'Bob', 'Cy']): Promise<GameState> {
  await loadEngine();
  callEngine('seedRandom', 7);
  const entries = players.map((name, i) => ({ name, isBot: i > 0 }));
  const text = callEngine<string>('createGame', JSON.stringify(entries), JSON.stringify(options));
  return JSON.parse(text) as GameState;
}

// A copy of a state with some members replaced.
export function withState(state: GameState, change: (copy: GameState) => void): GameState {
  const copy = structuredClone(state);
  change(copy);
  return copy;
}

type Rule = (...args: never[]) => unknown;

// Answers queries from a table of predicates by name; unknown names answer
// undefined, as the engine does for a function it does not export.
export function fakeAsk(rules: Record<string, Rule>, asked?: Query[]): Asker {
  return (queries) =>
    queries.map((query) => {
      asked?.push(query);
      const [name, ...args] = query;
      const rule = rules[name] as ((...a: unknown[]) => unknown) | undefined;
      return rule ? rule(...args) : undefined;
    });
}
