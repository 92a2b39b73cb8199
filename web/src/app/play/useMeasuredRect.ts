import { useLayoutEffect, useRef, useState, type DependencyList } from 'react';
import { watchSize } from './watchSize';

export interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

// An element's place on screen, measured after each draw that may move it
// (`deps`) and whenever it is resized. Only a moved or resized element is
// news: an equal rectangle would redraw the whole screen again after every
// new state.
export function useMeasuredRect<T extends HTMLElement>(deps: DependencyList) {
  const element = useRef<T>(null);
  const [rect, setRect] = useState<Rect | null>(null);
  const measured = useRef<Rect | null>(null);
  useLayoutEffect(() => {
    const measure = () => {
      const box = element.current?.getBoundingClientRect();
      if (!box || box.width < 4 || box.height < 4) return;
      const next = { left: Math.round(box.left), top: Math.round(box.top), width: Math.round(box.width), height: Math.round(box.height) };
      const last = measured.current;
      if (last && last.left === next.left && last.top === next.top && last.width === next.width && last.height === next.height) return;
      measured.current = next;
      setRect(next);
    };
    measure();
    return watchSize(element.current, measure);
  }, deps);
  return { element, rect };
}
