// A state that follows another is read as the engine's list of changes from
// the one before, not as its whole text: on a large board one action
// touches a few records of a document of a quarter megabyte. Each change
// names a path of member names and array indices from the root and either
// sets the value there (an index one past the end appends) or cuts the
// array there to a length; applied in order they give the new document
// exactly, member order included.
//
// The previous document is never modified: every object and array on a
// changed path is copied once, and everything else is shared with the
// previous document. An unchanged tile or corner therefore keeps its
// identity and a memoised view of it is skipped.

export type StateChange = { at: (string | number)[]; set: unknown } | { at: (string | number)[]; length: number };

type Container = Record<string | number, unknown>;

function copyOf(value: unknown): Container {
  return (Array.isArray(value) ? value.slice() : { ...(value as object) }) as Container;
}

export function applyStateChanges<T extends object>(previous: T, changes: readonly StateChange[]): T {
  let root = copyOf(previous);
  const copied = new Set<unknown>([root]);
  // The container at a path, copied the first time a change goes through it.
  const own = (path: readonly (string | number)[]): Container => {
    let node = root;
    for (const key of path) {
      let child = node[key];
      if (!copied.has(child)) {
        child = copyOf(child);
        node[key] = child;
        copied.add(child);
      }
      node = child as Container;
    }
    return node;
  };
  for (const change of changes) {
    if ('length' in change) {
      (own(change.at) as unknown as unknown[]).length = change.length;
    } else if (change.at.length === 0) {
      root = change.set as Container;
      copied.clear();
      copied.add(root);
    } else {
      own(change.at.slice(0, -1))[change.at[change.at.length - 1]] = change.set;
    }
  }
  return root as T;
}
