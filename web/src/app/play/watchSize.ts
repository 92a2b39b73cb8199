// Calls `measure` whenever the element or the window changes size (including
// a turned device); returns the function that stops watching.
export function watchSize(element: Element | null, measure: () => void): () => void {
  const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
  if (element) observer?.observe(element);
  window.addEventListener('resize', measure);
  window.addEventListener('orientationchange', measure);
  return () => {
    observer?.disconnect();
    window.removeEventListener('resize', measure);
    window.removeEventListener('orientationchange', measure);
  };
}
