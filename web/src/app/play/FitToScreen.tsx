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

// The largest scale at most `start` (to within 1 %) at which the parts fit.
// `room(scale)` lays the content out at a scale and answers the share of
// their items' height that the tightest part has room for (1 or more: it
// fits). A part that does not reflow needs its items' height in room, and
// its room grows as the scale shrinks, so the share at a scale that failed
// points close to the answer: each layout of the play view costs a few
// milliseconds, and a card that grew is answered in two or three of them
// rather than the seven of a halving search. Where the guess misses (a grid
// of cards that reflows does not grow in proportion), the interval is
// halved as before.
export function largestFitting(start: number, room: (scale: number) => number): number {
  if (start <= MIN_FIT_SCALE) return start;
  let share = room(start);
  if (share >= 1) return start;
  let low = MIN_FIT_SCALE;
  let high = start;
  // The next scale to try, and whether the share said it would fit.
  let guess: number | null = start * share * GUESS_UNDER;
  let expectFit = true;
  while (high - low > PRECISION) {
    const guided: boolean = guess !== null && guess > low && guess < high;
    const trial: number = guided && guess !== null ? guess : (low + high) / 2;
    share = room(trial);
    const fits = share >= 1;
    if (fits) low = trial;
    else high = trial;
    // A guess that was to fit and did not: the parts reflow, and the
    // interval is only halved from here on.
    if (guided && expectFit && !fits) guess = null;
    if (guess === null) continue;
    if (fits) {
      // Room to spare points further up; at least one per cent more is
      // tried, which ends the search when it does not fit.
      const up = trial * share * GUESS_UNDER;
      guess = Math.max(trial + 0.01, up);
      expectFit = up > trial + 0.01;
    } else {
      guess = trial * share * GUESS_UNDER;
      expectFit = true;
    }
  }
  return low;
}

// One per cent, and what the sums lose of it.
const PRECISION = 0.01 + 1e-9;
// A guess a little under the share, so that it lands on the side that fits.
const GUESS_UNDER = 0.998;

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

// A box this small (the view not laid out, or folded away) is not fitted.
const tooSmall = (box: HTMLElement) => box.clientWidth < 8 || box.clientHeight < 8;

// The share of its items' height that the tightest whole part has room for
// (a part may be up to a pixel short).
const wholeRoom = (parts: Element[]) => Math.min(...parts.map((part) => (part.clientHeight + 1) / Math.max(1, part.scrollHeight)));

const overflowsY = (part: Element) => wholeRoom([part]) < 1;

// The share of a whole part's items' room that they may give up and keep
// the scale (about a line of a card in a side pane).
const SHRINK_KEPT = 0.03;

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
      if (!o || !i || tooSmall(o)) return;
      sizeAt(i, 1, roomFollowsScale.current);
      const content = { width: Math.max(i.scrollWidth, i.offsetWidth), height: Math.max(i.scrollHeight, i.offsetHeight) };
      fitWhole(fitScale({ width: o.clientWidth, height: o.clientHeight }, content, allowOverflowY));
    };
    // The largest scale up to `start` at which the whole parts show whole, drawn.
    const fitWhole = (start: number) => {
      const i = inner.current;
      if (!i || !outer.current || tooSmall(outer.current)) return;
      let scale = start;
      const whole = [...i.querySelectorAll(WHOLE)];
      if (!allowOverflowY && whole.length > 0) {
        scale = largestFitting(scale, (trial) => {
          sizeAt(i, trial, roomFollowsScale.current);
          return wholeRoom(whole);
        });
      }
      applyScale(i, scale);
      drawn = scale;
      fitted = itemRoom(i);
    };
    let fitted: number[] = [];
    let drawn = 1;
    measure();
    const stop = watchSize(outer.current, measure);
    // A whole part's items changing size (a card with a new row of chips)
    // ask for room too. The items stay the same elements from one game state
    // to the next; a new layout draws them anew and measures again. While
    // the parts still show whole and their items take no less room in all
    // than at the last fit (a card grew, or the turn's mark went from one
    // card to the next), no larger scale fits where none did before, and
    // the scale stays; once they no longer show whole, a smaller scale is
    // searched for from the one drawn (the rest of the content did not
    // change size, so no larger one can fit). Items that take a little less
    // room than at the last fit keep the scale too: a bot's "thinking…" line
    // goes when the turn comes to a person and comes back with the next
    // bot, and fitting the view larger for that one line and smaller again
    // would redraw the whole view at a new scale twice a round.
    const itemsChanged = () => {
      const now = itemRoom(inner.current);
      const parts = [...(inner.current?.querySelectorAll(WHOLE) ?? [])];
      const comparable = !allowOverflowY && now.length === fitted.length;
      const takeAtLeast = (share: number) => comparable && now.every((room, k) => room >= fitted[k] * share);
      if (takeAtLeast(1)) {
        if (parts.some(overflowsY)) fitWhole(drawn);
        else fitted = now;
      } else if (!takeAtLeast(1 - SHRINK_KEPT)) measure();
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
