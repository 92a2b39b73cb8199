import { useEffect, useLayoutEffect, useRef, type ReactNode } from 'react';

// On short landscape screens the play view is taller than the screen: two
// fingers moved together scroll it; spread apart they zoom the board.

const PINCH_PIXELS = 18;
const PINCH_SHARE = 0.06;
const PAN_START = 12;

export function clampTranslation(y: number, viewport: number, content: number): number {
  if (content - viewport <= 0.5) return 0;
  return Math.min(0, Math.max(viewport - content, y));
}

type Gesture = { mode: 'maybe' | 'pinch' | 'pan'; distance: number; midY: number; fromY: number };

function fingers(touches: TouchList) {
  const a = touches[0];
  const b = touches[1];
  return { distance: Math.hypot(a.clientX - b.clientX, a.clientY - b.clientY) || 1, midY: (a.clientY + b.clientY) / 2 };
}

export function TwoFingerScroll({ children, fitKey }: { children: ReactNode; fitKey?: unknown }) {
  const viewport = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);
  const y = useRef(0);
  const written = useRef('');
  const gesture = useRef<Gesture | null>(null);

  const apply = () => {
    const v = viewport.current;
    const c = content.current;
    if (!v || !c) return;
    y.current = clampTranslation(y.current, v.clientHeight, c.scrollHeight);
    const transform = `translateY(${y.current}px)`;
    // Only a changed transform is written: a redraw that moved nothing leaves
    // the styles alone. (The browser reads a transform back in its own form,
    // so the last one written is kept here.)
    if (written.current === transform) return;
    c.style.transform = transform;
    written.current = transform;
  };

  useLayoutEffect(apply);
  useLayoutEffect(() => {
    y.current = 0;
    apply();
  }, [fitKey]);

  useEffect(() => {
    const v = viewport.current;
    if (!v) return;
    const start = (event: TouchEvent) => {
      if (event.touches.length < 2) {
        gesture.current = null;
        return;
      }
      const f = fingers(event.touches);
      gesture.current = { mode: 'maybe', distance: f.distance, midY: f.midY, fromY: y.current };
    };
    const move = (event: TouchEvent) => {
      const g = gesture.current;
      if (!g || event.touches.length < 2 || g.mode === 'pinch') return;
      const f = fingers(event.touches);
      const spread = Math.abs(f.distance - g.distance);
      if (g.mode === 'maybe' && (spread > PINCH_PIXELS || spread > g.distance * PINCH_SHARE)) {
        g.mode = 'pinch';
        return;
      }
      const dy = f.midY - g.midY;
      if (g.mode === 'maybe' && Math.abs(dy) < PAN_START) return;
      g.mode = 'pan';
      event.preventDefault();
      event.stopPropagation();
      y.current = g.fromY + dy;
      apply();
    };
    const end = (event: TouchEvent) => {
      if (event.touches.length < 2) gesture.current = null;
    };
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(apply);
    observer?.observe(v);
    if (content.current) observer?.observe(content.current);
    v.addEventListener('touchstart', start, { capture: true, passive: true });
    v.addEventListener('touchmove', move, { capture: true, passive: false });
    v.addEventListener('touchend', end, { capture: true });
    v.addEventListener('touchcancel', end, { capture: true });
    window.addEventListener('resize', apply);
    window.addEventListener('orientationchange', apply);
    return () => {
      observer?.disconnect();
      v.removeEventListener('touchstart', start, { capture: true });
      v.removeEventListener('touchmove', move, { capture: true });
      v.removeEventListener('touchend', end, { capture: true });
      v.removeEventListener('touchcancel', end, { capture: true });
      window.removeEventListener('resize', apply);
      window.removeEventListener('orientationchange', apply);
    };
  }, []);

  return (
    <div ref={viewport} className="h-full w-full overflow-hidden" style={{ touchAction: 'manipulation' }}>
      <div ref={content}>{children}</div>
    </div>
  );
}
