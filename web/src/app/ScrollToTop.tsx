import { useEffect } from 'react';
import { useLocation, useNavigationType } from 'react-router-dom';

const FRAGMENT_DELAY_MS = 50;

function decodeFragment(fragment: string): string {
  try {
    return decodeURIComponent(fragment);
  } catch {
    return fragment;
  }
}

// New routes start at the top, or at the element a second "#" part names.
// Moves back or forward keep the scroll position the browser restores.
export function ScrollToTop() {
  const { pathname, hash } = useLocation();
  const navigationType = useNavigationType();

  useEffect(() => {
    if (navigationType === 'POP') return;
    if (hash.length > 1) {
      const id = decodeFragment(hash.slice(1));
      const timer = window.setTimeout(() => {
        document.getElementById(id)?.scrollIntoView({ behavior: 'smooth' });
      }, FRAGMENT_DELAY_MS);
      return () => window.clearTimeout(timer);
    }
    window.scrollTo({ top: 0, left: 0, behavior: 'instant' });
  }, [pathname, hash, navigationType]);

  return null;
}
