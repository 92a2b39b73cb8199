// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, render } from '@testing-library/react';
import { useRef } from 'react';
import { pictureFit, usePinnedPicture, type Size } from './pinnedPicture';

// A board twice as wide as high.
const VIEW = { width: 200, height: 100 };
const PINNED = { width: 1000, height: 600 };

describe('pictureFit', () => {
  it.each<[string, Size, { scale: number; x: number; y: number } | null]>([
    ['the pinned box itself', PINNED, { scale: 1, x: 0, y: 0 }],
    // The board's width limits it: a higher box only moves it down.
    ['a box 20 px higher', { width: 1000, height: 620 }, { scale: 1, x: 0, y: 10 }],
    ['a box 3 % larger', { width: 1030, height: 618 }, { scale: 1.03, x: 0, y: 0 }],
    ['a box 4 % narrower, as high', { width: 960, height: 600 }, { scale: 0.96, x: 0, y: 12 }],
    ['a box 10 % larger: pinned again', { width: 1100, height: 660 }, null],
    ['a box 10 % smaller: pinned again', { width: 900, height: 540 }, null],
  ])('%s', (_name, box, expected) => {
    const fit = pictureFit(box, PINNED, VIEW);
    if (expected === null) {
      expect(fit).toBeNull();
      return;
    }
    expect(fit!.scale).toBeCloseTo(expected.scale, 9);
    expect(fit!.x).toBeCloseTo(expected.x, 9);
    expect(fit!.y).toBeCloseTo(expected.y, 9);
  });

  it('shows the board where a box of that size would lay it out', () => {
    // Laid out in a box, the board takes meet(box) and is centred; pinned
    // and moved, it must land on the same rectangle.
    const box = { width: 1010, height: 640 };
    const fit = pictureFit(box, PINNED, VIEW)!;
    const meet = (b: Size) => Math.min(b.width / VIEW.width, b.height / VIEW.height);
    const drawn = (b: Size) => ({ left: (b.width - VIEW.width * meet(b)) / 2, width: VIEW.width * meet(b), top: (b.height - VIEW.height * meet(b)) / 2 });
    const pinned = drawn(PINNED);
    const laidOut = drawn(box);
    expect(fit.x + fit.scale * pinned.left).toBeCloseTo(laidOut.left, 9);
    expect(fit.scale * pinned.width).toBeCloseTo(laidOut.width, 9);
    expect(fit.y + fit.scale * pinned.top).toBeCloseTo(laidOut.top, 9);
  });
});

describe('usePinnedPicture', () => {
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
  });

  function Frame() {
    const box = useRef<HTMLDivElement>(null);
    const held = useRef<HTMLDivElement>(null);
    usePinnedPicture(box, held, VIEW);
    return (
      <div ref={box} data-testid="box">
        <div ref={held} data-testid="held" />
      </div>
    );
  }

  it('pins the pictures once, follows small changes by a transform and pins again after a large one', () => {
    let report = () => {};
    vi.stubGlobal(
      'ResizeObserver',
      class {
        constructor(callback: () => void) {
          report = callback;
        }
        observe() {}
        disconnect() {}
      },
    );
    const size = { ...PINNED };
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(() => size.width);
    vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(() => size.height);
    const { getByTestId } = render(<Frame />);
    const held = getByTestId('held');

    report();
    expect([held.style.width, held.style.height, held.style.transform]).toEqual(['1000px', '600px', '']);

    // A player card grew: the fit made the box a little larger.
    Object.assign(size, { width: 1030, height: 618 });
    report();
    expect([held.style.width, held.style.height]).toEqual(['1000px', '600px']);
    const moved = held.style.transform.match(/^translate\((.+)px, (.+)px\) scale\((.+)\)$/);
    expect(moved?.slice(1).map(Number).map((n) => Math.round(n * 1000) / 1000)).toEqual([0, 0, 1.03]);

    // The window was made much larger.
    Object.assign(size, { width: 1400, height: 800 });
    report();
    expect([held.style.width, held.style.height, held.style.transform]).toEqual(['1400px', '800px', '']);
  });
});
