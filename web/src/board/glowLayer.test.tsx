// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render } from '@testing-library/react';
import { boardPointAt, CornerGlows, SideGlows } from './glowLayer';

afterEach(cleanup);

const spots = [
  { id: 'v1', at: { x: 0, y: 0 } },
  { id: 'v2', at: { x: 30, y: 0 } },
];
const sides = [
  { id: 'e1', a: { x: 0, y: 0 }, b: { x: 40, y: 0 } },
  { id: 'e2', a: { x: 0, y: 30 }, b: { x: 40, y: 30 } },
];

function releaseAt(layer: Element, x: number, y: number) {
  fireEvent.pointerUp(layer.querySelector('[data-hit]')!, { clientX: x, clientY: y });
}

describe('the glow layers', () => {
  it('draw any number of glowing spots as one ring path and one hit path', () => {
    const many = Array.from({ length: 300 }, (_, i) => ({ id: `v${i}`, at: { x: i * 40, y: 0 } }));
    const { container } = render(
      <svg>
        <CornerGlows spots={many} color="red" onVertexClick={vi.fn()} />
      </svg>,
    );
    const layer = container.querySelector('[data-layer="corner-glows"]')!;
    expect(layer.children).toHaveLength(2);
    expect(layer.getAttribute('data-glowing')!.split(' ')).toHaveLength(300);
  });

  it.each([
    ['on the first corner', 2, 1, 'v1'],
    ['nearer the second', 17, 0, 'v2'],
    ['at the rim of the first', -18, 0, 'v1'],
    ['beyond every rim', 15, 17, null],
  ])('maps a release %s to the nearest glowing corner', (_what, x, y, reported) => {
    const onVertexClick = vi.fn();
    const onBoard = vi.fn();
    const { container } = render(
      <svg onPointerUp={onBoard}>
        <CornerGlows spots={spots} color="red" onVertexClick={onVertexClick} />
      </svg>,
    );
    releaseAt(container.querySelector('[data-layer="corner-glows"]')!, x, y);
    if (reported) expect(onVertexClick).toHaveBeenCalledExactlyOnceWith(reported);
    else expect(onVertexClick).not.toHaveBeenCalled();
    // A release that reports a spot goes no further; one that finds none is the board's.
    expect(onBoard).toHaveBeenCalledTimes(reported ? 0 : 1);
  });

  it.each([
    [false, 20, 7, 'e1'],
    [false, 20, 10, null],
    [true, 20, 12, 'e1'],
    [true, 20, 18, 'e2'],
  ])('maps a release to the nearest glowing side within its hit width (wide %s)', (wideHit, x, y, reported) => {
    const onEdgeClick = vi.fn();
    const { container } = render(
      <svg>
        <SideGlows sides={sides} color="red" wideHit={wideHit} onEdgeClick={onEdgeClick} />
      </svg>,
    );
    releaseAt(container.querySelector('[data-layer="side-glows"]')!, x, y);
    if (reported) expect(onEdgeClick).toHaveBeenCalledExactlyOnceWith(reported);
    else expect(onEdgeClick).not.toHaveBeenCalled();
  });

  it('maps client points to board points through the centred, scaled picture', () => {
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    svg.setAttribute('viewBox', '-100 -50 200 100');
    // A 400 × 400 box: the picture is scaled by 2 and centred vertically.
    svg.getBoundingClientRect = () => ({ left: 10, top: 20, width: 400, height: 400, right: 410, bottom: 420, x: 10, y: 20, toJSON: () => ({}) });
    expect(boardPointAt(svg, 10, 120)).toEqual({ x: -100, y: -50 });
    expect(boardPointAt(svg, 210, 220)).toEqual({ x: 0, y: 0 });
  });
});
