import { useLayoutEffect, useRef, type ReactNode } from 'react';
import { watchSize } from './watchSize';

export const MIN_FIT_SCALE = 0.35;

// A part of the content marked with this attribute (the players list) must
// show whole: it scrolls by itself, so its overflow is not part of the
// content's size, and the fit scales the view down until it has room.
const WHOLE = '[data-fit-whole]';

// The scale that fits content into an outer box, never above 1 nor below 0.35.
export function fitScale(outer: { width: number; height: number }, content: { width: number; height: number }, allowOverflowY: boolean): number {
  let scale = Math.min(1, outer.width / content.width);
  if (!allowOverflowY) scale = Math.min(scale, outer.height / content.height);
  if (!Number.isFinite(scale) || scale <= 0) scale = 1;
  return Math.max(MIN_FIT_SCALE, scale);
}

// The largest scale at most `start` (to within 1 %) at which `fits` holds,
// by halving the interval: a smaller view gives every part more room, but
// a part that reflows (a grid of cards) does not grow in proportion.
export function largestFitting(start: number, fits: (scale: number) => boolean): number {
  if (start <= MIN_FIT_SCALE || fits(start)) return start;
  let low = MIN_FIT_SCALE;
  let high = start;
  while (high - low > 0.01) {
    const middle = (low + high) / 2;
    if (fits(middle)) low = middle;
    else high = middle;
  }
  return low;
}

const setStyle = (inner: HTMLElement, name: string, value: string) => {
  if (inner.style.getPropertyValue(name) !== value) inner.style.setProperty(name, value);
};

// The content's layout size at a scale: what the fit tries. The transform
// changes no size the fit measures, so only the scale found is drawn.
// `--fit-scale` is inherited by every element of the content (but the parts
// marked `data-fit-skip`), so a change of it restyles them all; the sizes tried
// carry it only while some part sizes itself by it.
function sizeAt(inner: HTMLElement, scale: number, withScale: boolean): void {
  setStyle(inner, 'width', scale < 0.999 ? `${100 / scale}%` : '100%');
  setStyle(inner, 'height', scale < 0.999 ? `${100 / scale}%` : '100%');
  // Parts of the content that must clear something drawn at screen size
  // (the game log window) divide their room by it.
  if (withScale) setStyle(inner, '--fit-scale', String(scale));
}

function applyScale(inner: HTMLElement, scale: number): void {
  sizeAt(inner, scale, true);
  setStyle(inner, 'transform', `scale(${scale})`);
}

// Parts of the content that never size themselves by `--fit-scale` and
// hold thousands of elements (the board) carry `data-fit-skip`: each takes
// a value of its own (styles.css), so a new scale restyles none of their
// insides (100 to 200 ms a time on the largest board otherwise).

const overflowsY = (element: Element) => element.scrollHeight > element.clientHeight + 1;

// The height the items of each whole part take, in all.
const itemRoom = (inner: HTMLElement | null) =>
  [...(inner?.querySelectorAll(WHOLE) ?? [])].map((part) => [...part.children].reduce((sum, item) => sum + (item as HTMLElement).offsetHeight, 0));

// Scales its content down from the top-left corner until it fits.
// `scaledRoom`: some part of the content sizes itself by `--fit-scale` (the
// room kept free under the open log window).
export function FitToScreen({
  children,
  resetKey,
  allowOverflowY = false,
  scaledRoom = false,
}: {
  children: ReactNode;
  resetKey?: unknown;
  allowOverflowY?: boolean;
  scaledRoom?: boolean;
}) {
  const outer = useRef<HTMLDivElement>(null);
  const inner = useRef<HTMLDivElement>(null);
  // Read by the fit when it runs; a change alone does not fit again.
  const roomFollowsScale = useRef(scaledRoom);
  roomFollowsScale.current = scaledRoom;

  useLayoutEffect(() => {
    const measure = () => {
      const o = outer.current;
      const i = inner.current;
      if (!o || !i || o.clientWidth < 8 || o.clientHeight < 8) return;
      sizeAt(i, 1, roomFollowsScale.current);
      const content = { width: Math.max(i.scrollWidth, i.offsetWidth), height: Math.max(i.scrollHeight, i.offsetHeight) };
      let scale = fitScale({ width: o.clientWidth, height: o.clientHeight }, content, allowOverflowY);
      const whole = [...i.querySelectorAll(WHOLE)];
      if (!allowOverflowY && whole.length > 0) {
        scale = largestFitting(scale, (trial) => {
          sizeAt(i, trial, roomFollowsScale.current);
          return !whole.some(overflowsY);
        });
      }
      applyScale(i, scale);
      fitted = itemRoom(i);
    };
    let fitted: number[] = [];
    measure();
    const stop = watchSize(outer.current, measure);
    // A whole part's items changing size (a card with a new row of chips)
    // ask for room too. The items stay the same elements from one game state
    // to the next; a new layout draws them anew and measures again. While
    // the parts still show whole and their items take no less room in all
    // than at the last fit (a card grew, or the turn's mark went from one
    // card to the next), no larger scale fits where none did before, and
    // the scale stays.
    const itemsChanged = () => {
      const now = itemRoom(inner.current);
      const parts = [...(inner.current?.querySelectorAll(WHOLE) ?? [])];
      const keeps = !allowOverflowY && now.length === fitted.length && now.every((room, k) => room >= fitted[k]) && !parts.some(overflowsY);
      if (keeps) fitted = now;
      else measure();
    };
    const items = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(itemsChanged);
    for (const item of inner.current?.querySelectorAll(`${WHOLE} > *`) ?? []) items?.observe(item);
    return () => {
      stop();
      items?.disconnect();
    };
  }, [resetKey, allowOverflowY]);

  return (
    <div ref={outer} className="h-full w-full overflow-hidden">
      <div ref={inner} className="h-full w-full" style={{ transformOrigin: 'top left' }}>
        {children}
      </div>
    </div>
  );
}
