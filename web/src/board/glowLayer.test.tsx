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
  it('cut the rings and hit paths by region of the board, so a spot taken away rewrites only its own region', () => {
    // 300 corners in a row 40 units apart: 47 regions of about three tiles.
    const many = Array.from({ length: 300 }, (_, i) => ({ id: `v${i}`, at: { x: i * 40, y: 0 } }));
    const drawn = (spots: typeof many) => (
      <svg>
        <CornerGlows spots={spots} color="red" onVertexClick={vi.fn()} />
      </svg>
    );
    const { container, rerender } = render(drawn(many));
    const layer = container.querySelector('[data-layer="corner-glows"]')!;
    expect(layer.getAttribute('data-glowing')!.split(' ')).toHaveLength(300);
    const paths = [...layer.querySelectorAll('path')];
    expect(paths).toHaveLength(2 * 47);
    const before = paths.map((p) => p.getAttribute('d'));

    rerender(drawn(many.filter((s) => s.id !== 'v150')));
    const after = [...layer.querySelectorAll('path')];
    expect(after).toEqual(paths);
    const rewritten = after.filter((p, k) => p.getAttribute('d') !== before[k]);
    expect(rewritten.map((p) => (p.hasAttribute('data-glow') ? 'ring' : 'hit'))).toEqual(['ring', 'hit']);
    expect(layer.getAttribute('data-glowing')!.split(' ')).not.toContain('v150');
  });

  it('writes board points to a tenth of a unit', () => {
    const { container } = render(
      <svg>
        <CornerGlows spots={[{ id: 'v', at: { x: 12.345678901234, y: -3.2099999999 } }]} color="red" onVertexClick={vi.fn()} />
        <SideGlows sides={[{ id: 'e', a: { x: 0.04, y: 0 }, b: { x: 40.06, y: 0 } }]} color="red" wideHit={false} onEdgeClick={vi.fn()} />
      </svg>,
    );
    const corners = container.querySelector('[data-layer="corner-glows"]')!;
    expect(corners.getAttribute('data-at')).toBe('12.3,-3.2');
    expect(corners.querySelector('[data-glow]')!.getAttribute('d')).toBe('M26.3,-3.2a14,14 0 1,0 -28,0a14,14 0 1,0 28,0');
    const sides = container.querySelector('[data-layer="side-glows"]')!;
    expect(sides.getAttribute('data-at')).toBe('20.1,0');
    expect(sides.querySelector('[data-hit]')!.getAttribute('d')).toBe('M0,0L40.1,0');
  });

  it("maps a release on one region's hit path to the nearest glowing corner of any region", () => {
    const onVertexClick = vi.fn();
    const { container } = render(
      <svg>
        <CornerGlows
          spots={[
            { id: 'left', at: { x: 250, y: 0 } },
            { id: 'right', at: { x: 262, y: 0 } },
          ]}
          color="red"
          onVertexClick={onVertexClick}
        />
      </svg>,
    );
    const layer = container.querySelector('[data-layer="corner-glows"]')!;
    expect(layer.querySelectorAll('[data-hit]')).toHaveLength(2);
    releaseAt(layer, 259, 0);
    expect(onVertexClick).toHaveBeenCalledExactlyOnceWith('right');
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
