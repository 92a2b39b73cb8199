// @vitest-environment jsdom
import { bench, describe } from 'vitest';
import { render } from '@testing-library/react';
import { askAll, bindStateHandle } from '../engine/askEngine';
import { engine } from '../engine/engine';
import type { GameState } from '../engine/gameState';
import { BoardView, boardTargets } from './BoardView';
import { fogView } from './fog';
import { engineGame, withState } from './testSupport';

// A redraw of the largest board: the engine's answers for a build mode and
// the whole drawing, for a new state each time.
const big = await engineGame({ radius: 10 });
let turn = 0;
const noop = () => {};

describe('radius-10 board', () => {
  bench('redraw with town targets', () => {
    const state = withState(big, (s) => Object.assign(s, { phase: 'build', message: `turn ${turn++}` }));
    const view = render(<BoardView state={state} mode="town" selectedUnit={null} onVertexClick={noop} onEdgeClick={noop} onHexClick={noop} />);
    view.unmount();
  });
});

// The same board with all five expansions and every fog rule on, after the
// bots' set-up, seen by the first player. As in the program, each new state
// comes with its engine handle, so a redraw asks and does not load.
const ALL_FIVE = { voyagers: true, citiesGuards: true, lakesMarkets: true, waterSteam: true, empires: true, empiresMaritime: true };
function afterSetUp(): GameState {
  engine().seedRandom(11);
  const players = JSON.stringify(['Ann', 'Bob', 'Cy'].map((name) => ({ name, isBot: true })));
  const options = { radius: 10, expansions: ALL_FIVE, fogOfWar: { enabled: true, fogTiles: true, fogEnemy: true, fogPorts: true } };
  let handle = engine().createGameState(players, JSON.stringify(options));
  const read = () => JSON.parse(engine().stateJson(handle)) as GameState;
  for (let step = 0; step < 200 && read().phase.startsWith('setup'); step += 1) {
    const next = engine().applyBotCommandAt(handle, engine().decideBotCommandAt(handle));
    engine().releaseState(handle);
    handle = next;
  }
  const state = read();
  engine().releaseState(handle);
  return state;
}
// A new state keeps the records an action left alone, as the program's
// state updates do; here only the message changes.
// The first player has an army on its first town.
const fogged = withState(afterSetUp(), (s) => {
  Object.assign(s, { phase: 'build', currentPlayer: 0 });
  const town = s.vertices.find((v) => v.owner === 0 && v.type === 'town');
  if (town) s.units.push({ id: 'bench-army', owner: 0, kind: 'army', vertexId: town.id, edgeId: null, movedThisTurn: false });
});
const states = Array.from({ length: 40 }, (_, i) => {
  const state: GameState = { ...fogged, message: `turn ${i}` };
  bindStateHandle(state, engine().loadState(JSON.stringify(state)));
  return state;
});
let next = 0;
const nextState = () => states[next++ % states.length];
const ask = (state: GameState) => (queries: Parameters<typeof askAll>[1]) => askAll(state, queries);

describe('radius-10 board, five expansions, fog on', () => {
  bench('the questions of one redraw (town targets and sight)', () => {
    const state = nextState();
    boardTargets(state, 'town', null, ask(state));
    fogView(state, 0, ask(state));
  });

  bench('the questions of one redraw (a selected army’s moves, its tiles and sight)', () => {
    const state = nextState();
    boardTargets(state, 'unit_move', 'bench-army', ask(state));
    fogView(state, 0, ask(state));
  });

  const mounted = render(<BoardView state={states[0]} mode="town" selectedUnit={null} viewerPlayerId={0} onVertexClick={noop} onEdgeClick={noop} onHexClick={noop} />);
  bench('redraw of a mounted board for a new state', () => {
    mounted.rerender(<BoardView state={nextState()} mode="town" selectedUnit={null} viewerPlayerId={0} onVertexClick={noop} onEdgeClick={noop} onHexClick={noop} />);
  });
});
