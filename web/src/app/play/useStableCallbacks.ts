import { useRef, useState } from 'react';

type Callbacks = Record<string, (...args: never[]) => unknown>;

// Callbacks that keep their identity for the life of the component and
// always run the latest draw's version of each: memoised panes take them
// without being redrawn for new closures, and a click still acts on the
// latest state. The set of names is fixed by the first draw.
export function useStableCallbacks<T extends Callbacks>(latest: T): T {
  const current = useRef(latest);
  current.current = latest;
  const [stable] = useState(
    () =>
      Object.fromEntries(
        Object.keys(latest).map((name) => [name, (...args: never[]) => current.current[name](...args)]),
      ) as T,
  );
  return stable;
}
