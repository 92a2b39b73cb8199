import { fireEvent } from '@testing-library/react';
import { queryAnswerForms } from 'brennix-engine-api';
import { engine, loadEngine } from '../engine/engine';
import { askAll, type Query, type QueryName } from '../engine/askEngine';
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
  (await loadEngine()).seedRandom(7);
  const entries = players.map((name, i) => ({ name, isBot: i > 0 }));
  return createdState(JSON.stringify(entries), JSON.stringify(options));
}

// The document of a game the engine creates from these players and options.
export function createdState(playersJson: string, optionsJson: string): GameState {
  const handle = engine().createGameState(playersJson, optionsJson);
  if (!handle) throw new Error(engine().lastError());
  const state = JSON.parse(engine().stateJson(handle)) as GameState;
  engine().releaseState(handle);
  return state;
}

// A copy of a state with some members replaced.
export function withState(state: GameState, change: (copy: GameState) => void): GameState {
  const copy = structuredClone(state);
  change(copy);
  return copy;
}

type Rule = (...args: never[]) => unknown;

// Answers queries from a table of rules by question name; a question the
// table leaves out answers undefined. Only the engine's own questions may be
// named or asked: any other name is refused, as the engine's table would.
export function fakeAsk(rules: Partial<Record<QueryName, Rule>>, asked?: Query[]): Asker {
  for (const name of Object.keys(rules)) {
    if (!(name in queryAnswerForms)) throw new Error(`The engine has no question ${name}.`);
  }
  return (queries) =>
    queries.map((query) => {
      asked?.push(query);
      const [name, ...args] = query;
      if (!(name in queryAnswerForms)) throw new Error(`The engine has no question ${name}.`);
      const rule = rules[name] as ((...a: unknown[]) => unknown) | undefined;
      return rule ? rule(...args) : undefined;
    });
}

// The engine's own answers about `state`, but for the questions `rules`
// answers (as fakeAsk does).
export function engineAskBut(state: GameState, rules: Partial<Record<QueryName, Rule>>): Asker {
  const fake = fakeAsk(rules);
  return (queries) => {
    const answers = askAll(state, queries.filter((query) => !(query[0] in rules)));
    let next = 0;
    return queries.map((query) => (query[0] in rules ? fake([query])[0] : answers[next++]));
  };
}

// Releases the pointer over a glowing corner or side, where a player would:
// at the board point the glow layer names for it (a picture without layout
// takes client points as board points).
export function releaseOnGlow(root: ParentNode, kind: 'corner' | 'side', id: string): void {
  const layer = root.querySelector(`[data-layer="${kind}-glows"]`);
  if (!layer) throw new Error(`no ${kind} glows`);
  const ids = layer.getAttribute('data-glowing')!.split(' ');
  const at = layer.getAttribute('data-at')!.split(' ');
  const index = ids.indexOf(id);
  if (index < 0) throw new Error(`${kind} ${id} does not glow`);
  const [x, y] = at[index].split(',').map(Number);
  fireEvent.pointerUp(layer.querySelector('[data-hit]')!, { clientX: x, clientY: y });
}

// The ids of the glowing corners or sides.
export const glowing = (root: ParentNode, kind: 'corner' | 'side'): string[] =>
  root.querySelector(`[data-layer="${kind}-glows"]`)?.getAttribute('data-glowing')?.split(' ') ?? [];
