// @vitest-environment jsdom
import { bench, describe } from 'vitest';
import { render } from '@testing-library/react';
import { BoardView } from './BoardView';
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
