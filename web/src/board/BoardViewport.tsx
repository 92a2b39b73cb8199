import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';

// A frame that pans and zooms what it holds: wheel, mouse drag, one-finger
// drag and two-finger pinch. Taps and clicks go through to the content; a
// release that ends a pan does not, so a drag that ends over a glowing spot
// builds nothing.
//
// The cursor is inherited, so changing it on the frame restyles every
// element of the content (on the largest board, hundreds of milliseconds).
// The frame's own cursor therefore never changes; a mouse drag shows its
// grabbing cursor on a cover of its own, an empty element over the content,
// shown by a direct write once the drag moves and hidden when it ends. A
// press or a click that is no pan changes no style of the frame or the
// board.

export const MIN_SCALE = 0.12;
export const MAX_SCALE = 4;
const WHEEL_FACTOR = 0.0015;
const MOUSE_THRESHOLD = 3;
const TOUCH_THRESHOLD = 16;
const PINCH_DEAD_ZONE = 2;

interface View {
  x: number;
  y: number;
  s: number;
}

type Gesture =
  | { kind: 'pan'; startX: number; startY: number; fromX: number; fromY: number; moved: boolean }
  | { kind: 'pinch'; distance: number; fromScale: number; fromX: number; fromY: number };

const CONTROL = 'button, a, input, textarea, select, label, [role="button"]';

function isControl(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(CONTROL) !== null;
}

export const clampScale = (s: number) => Math.min(MAX_SCALE, Math.max(MIN_SCALE, s));

// The scale after one wheel step with the given vertical delta.
export function wheelScale(scale: number, deltaY: number): number {
  return clampScale(scale + -deltaY * WHEEL_FACTOR * scale);
}

function fingerDistance(touches: TouchList): number {
  const a = touches[0];
  const b = touches[1];
  return Math.hypot(a.clientX - b.clientX, a.clientY - b.clientY) || 1;
}

export function BoardViewport({ children, fitKey }: { children: ReactNode; fitKey?: unknown }) {
  const outer = useRef<HTMLDivElement>(null);
  const inner = useRef<HTMLDivElement>(null);
  const live = useRef<View>({ x: 0, y: 0, s: 1 });
  const written = useRef('');
  const [committed, setCommitted] = useState<View>({ x: 0, y: 0, s: 1 });
  const cover = useRef<HTMLDivElement>(null);
  const drag = useRef<{ startX: number; startY: number; fromX: number; fromY: number; moved: boolean } | null>(null);
  const touch = useRef<Gesture | null>(null);
  // Set while a pointer that went down has panned; its release is swallowed.
  const panned = useRef(false);

  const apply = () => {
    const { x, y, s } = live.current;
    const transform = `translate(${x}px, ${y}px) scale(${s})`;
    // Only a changed transform is written: a redraw that moved nothing leaves
    // the styles alone. (The browser reads a transform back in its own form,
    // so the last one written is kept here.)
    if (!inner.current || written.current === transform) return;
    inner.current.style.transform = transform;
    written.current = transform;
  };
  const commit = () => setCommitted({ ...live.current });

  // Written after every redraw so new content never snaps the view back.
  useLayoutEffect(apply);

  useLayoutEffect(() => {
    live.current = { x: 0, y: 0, s: 1 };
    setCommitted({ x: 0, y: 0, s: 1 });
    apply();
  }, [fitKey]);

  useEffect(() => {
    const frame = outer.current;
    if (!frame) return;
    const onWheel = (event: WheelEvent) => {
      event.preventDefault();
      live.current = { ...live.current, s: wheelScale(live.current.s, event.deltaY) };
      apply();
      commit();
    };
    const onTouchStart = (event: TouchEvent) => {
      if (isControl(event.target)) {
        touch.current = null;
        return;
      }
      const { x, y, s } = live.current;
      if (event.touches.length >= 2) {
        touch.current = { kind: 'pinch', distance: fingerDistance(event.touches), fromScale: s, fromX: x, fromY: y };
      } else if (event.touches.length === 1) {
        const t = event.touches[0];
        touch.current = { kind: 'pan', startX: t.clientX, startY: t.clientY, fromX: x, fromY: y, moved: false };
      }
    };
    const onTouchMove = (event: TouchEvent) => {
      const gesture = touch.current;
      if (!gesture) return;
      if (event.touches.length >= 2) {
        const d = fingerDistance(event.touches);
        if (gesture.kind !== 'pinch') {
          const { x, y, s } = live.current;
          touch.current = { kind: 'pinch', distance: d, fromScale: s, fromX: x, fromY: y };
          return;
        }
        if (Math.abs(d - gesture.distance) < PINCH_DEAD_ZONE) return;
        event.preventDefault();
        live.current = { ...live.current, s: clampScale((gesture.fromScale * d) / gesture.distance) };
        apply();
        return;
      }
      if (gesture.kind !== 'pan' || event.touches.length !== 1) return;
      const t = event.touches[0];
      const dx = t.clientX - gesture.startX;
      const dy = t.clientY - gesture.startY;
      if (!gesture.moved && Math.hypot(dx, dy) < TOUCH_THRESHOLD) return;
      gesture.moved = true;
      panned.current = true;
      event.preventDefault();
      live.current = { ...live.current, x: gesture.fromX + dx, y: gesture.fromY + dy };
      apply();
    };
    const onTouchEnd = (event: TouchEvent) => {
      const gesture = touch.current;
      if (!gesture) return;
      if (event.touches.length === 0) {
        if (gesture.kind === 'pinch' || gesture.moved) commit();
        touch.current = null;
      } else if (event.touches.length === 1) {
        const t = event.touches[0];
        const { x, y } = live.current;
        touch.current = { kind: 'pan', startX: t.clientX, startY: t.clientY, fromX: x, fromY: y, moved: true };
        commit();
      }
    };
    frame.addEventListener('wheel', onWheel, { passive: false });
    frame.addEventListener('touchstart', onTouchStart, { passive: true });
    frame.addEventListener('touchmove', onTouchMove, { passive: false });
    frame.addEventListener('touchend', onTouchEnd);
    frame.addEventListener('touchcancel', onTouchEnd);
    return () => {
      frame.removeEventListener('wheel', onWheel);
      frame.removeEventListener('touchstart', onTouchStart);
      frame.removeEventListener('touchmove', onTouchMove);
      frame.removeEventListener('touchend', onTouchEnd);
      frame.removeEventListener('touchcancel', onTouchEnd);
    };
  }, []);

  const showCover = (shown: boolean) => {
    if (cover.current) cover.current.style.display = shown ? 'block' : 'none';
  };
  const endDrag = () => {
    const d = drag.current;
    drag.current = null;
    if (!d?.moved) return;
    showCover(false);
    commit();
  };

  // The frame lies out of the flow in a box of its own size: text changing
  // elsewhere on screen then never makes the browser lay the whole board out
  // again, which on a large board costs more than a frame.
  return (
    <div className="relative h-full w-full">
      <div
        ref={outer}
        className="absolute inset-0 overflow-hidden select-none"
        style={{ cursor: 'grab', touchAction: 'none' }}
        data-testid="board-viewport"
        data-scale={committed.s}
        onPointerDownCapture={() => {
          panned.current = false;
        }}
        onPointerUpCapture={(event) => {
          // The content reports on release; a release that ends a pan is no click.
          if (panned.current) {
            event.stopPropagation();
            panned.current = false;
          }
          // Heard before the content's own handler, which may remove the
          // element the release landed on (the mouse-up then goes to no
          // element of ours).
          if (event.pointerType !== 'touch') endDrag();
        }}
        onMouseDown={(event) => {
          if (event.button !== 0 || isControl(event.target)) return;
          // The browser's own handling of a press (where a selection would
          // start) walks the content, tens of milliseconds on the largest
          // board; nothing here is selectable, so it is skipped, and only
          // the focus leaves what held it, as it would.
          event.preventDefault();
          if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
          const { x, y } = live.current;
          drag.current = { startX: event.clientX, startY: event.clientY, fromX: x, fromY: y, moved: false };
        }}
        onMouseMove={(event) => {
          const d = drag.current;
          if (!d) return;
          // A move with the button up ends a drag whose release the frame
          // never heard.
          if ((event.buttons & 1) === 0) {
            endDrag();
            return;
          }
          const dx = event.clientX - d.startX;
          const dy = event.clientY - d.startY;
          if (!d.moved && Math.hypot(dx, dy) < MOUSE_THRESHOLD) return;
          if (!d.moved) showCover(true);
          d.moved = true;
          panned.current = true;
          live.current = { ...live.current, x: d.fromX + dx, y: d.fromY + dy };
          apply();
        }}
        onMouseUp={endDrag}
        onMouseLeave={endDrag}
      >
        {/* Marked while zoomed: a compositing layer of the content would be
            drawn at the unzoomed size and look blurred (board.css). */}
        <div
          ref={inner}
          className={`flex h-full w-full items-center justify-center${committed.s === 1 ? '' : ' brennix-view-scaled'}`}
          style={{ transformOrigin: 'center center' }}
        >
          {children}
        </div>
        <div ref={cover} className="absolute inset-0" style={{ display: 'none', cursor: 'grabbing' }} data-testid="board-drag-cover" />
      </div>
    </div>
  );
}
