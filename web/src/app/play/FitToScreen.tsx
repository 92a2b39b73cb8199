import { useLayoutEffect, useRef, type ReactNode } from 'react';
import { watchSize } from './watchSize';

export const MIN_FIT_SCALE = 0.35;

// The scale that fits content into an outer box, never above 1 nor below 0.35.
export function fitScale(outer: { width: number; height: number }, content: { width: number; height: number }, allowOverflowY: boolean): number {
  let scale = Math.min(1, outer.width / content.width);
  if (!allowOverflowY) scale = Math.min(scale, outer.height / content.height);
  if (!Number.isFinite(scale) || scale <= 0) scale = 1;
  return Math.max(MIN_FIT_SCALE, scale);
}

// Scales its content down from the top-left corner until it fits.
export function FitToScreen({ children, resetKey, allowOverflowY = false }: { children: ReactNode; resetKey?: unknown; allowOverflowY?: boolean }) {
  const outer = useRef<HTMLDivElement>(null);
  const inner = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    const measure = () => {
      const o = outer.current;
      const i = inner.current;
      if (!o || !i || o.clientWidth < 8 || o.clientHeight < 8) return;
      i.style.transform = '';
      i.style.width = '100%';
      i.style.height = '100%';
      const content = { width: Math.max(i.scrollWidth, i.offsetWidth), height: Math.max(i.scrollHeight, i.offsetHeight) };
      const scale = fitScale({ width: o.clientWidth, height: o.clientHeight }, content, allowOverflowY);
      i.style.transform = `scale(${scale})`;
      if (scale < 0.999) {
        i.style.width = `${100 / scale}%`;
        i.style.height = `${100 / scale}%`;
      }
    };
    measure();
    return watchSize(outer.current, measure);
  }, [resetKey, allowOverflowY]);

  return (
    <div ref={outer} className="h-full w-full overflow-hidden">
      <div ref={inner} className="h-full w-full" style={{ transformOrigin: 'top left' }}>
        {children}
      </div>
    </div>
  );
}
