// A minimal in-memory IndexedDB for the store client's tests: open with an
// upgrade step, object stores, and read-only get.
type Handler = (() => void) | null;

interface FakeRequest<T> {
  result: T;
  onsuccess: Handler;
  onerror: Handler;
  onupgradeneeded?: Handler;
  onblocked?: Handler;
}

export function fakeIndexedDb(initial: Record<string, Record<string, Record<string, unknown>>> = {}) {
  const databases = new Map(Object.entries(initial).map(([name, stores]) => [name, new Map(Object.entries(stores))]));
  const open = (name: string) => {
    const isNew = !databases.has(name);
    if (isNew) databases.set(name, new Map());
    const stores = databases.get(name)!;
    const database = {
      objectStoreNames: { contains: (store: string) => stores.has(store) },
      createObjectStore: (store: string) => stores.set(store, {}),
      transaction: (store: string) => {
        if (!stores.has(store)) throw new Error(`no object store ${store}`);
        return {
          objectStore: () => ({
            get: (key: string) => {
              const read: FakeRequest<unknown> = { result: stores.get(store)![key], onsuccess: null, onerror: null };
              queueMicrotask(() => read.onsuccess?.());
              return read;
            },
          }),
        };
      },
      close: () => {},
    };
    const request: FakeRequest<typeof database> = { result: database, onsuccess: null, onerror: null };
    queueMicrotask(() => {
      if (isNew) request.onupgradeneeded?.();
      request.onsuccess?.();
    });
    return request;
  };
  return { factory: { open } as unknown as IDBFactory, databases };
}
