import { useCallback, useEffect, useRef, useState } from 'react';

// The board's hint (a refused move's reason): each new one replaces the
// last and fades after `ms`.
export function useFadingHint(ms: number) {
  const [hint, setHintText] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const setHint = useCallback(
    (text: string | null) => {
      if (timer.current) clearTimeout(timer.current);
      timer.current = null;
      setHintText(text);
      if (text) timer.current = setTimeout(() => setHintText(null), ms);
    },
    [ms],
  );
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);
  return [hint, setHint] as const;
}
