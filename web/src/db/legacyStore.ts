// The old browser store: one document in the web view's IndexedDB, handed to
// the native store once when that is empty. This client only ever reads it.

export const LEGACY_FORMAT = 'brennix-db-v1';
export const LEGACY_DB_NAME = 'brennix';
export const LEGACY_STORE_NAME = 'file';
export const LEGACY_KEY = 'brennix.db';

export function openLegacyStore(): Promise<IDBDatabase | null> {
  return new Promise((resolve) => {
    if (typeof indexedDB === 'undefined') {
      resolve(null);
      return;
    }
    let request: IDBOpenDBRequest;
    try {
      request = indexedDB.open(LEGACY_DB_NAME, 1);
    } catch {
      resolve(null);
      return;
    }
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(LEGACY_STORE_NAME)) {
        request.result.createObjectStore(LEGACY_STORE_NAME);
      }
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(null);
    request.onblocked = () => resolve(null);
  });
}

// The document under LEGACY_KEY, or null when there is none or it cannot be read.
export async function readLegacyExport(): Promise<unknown> {
  const database = await openLegacyStore();
  if (!database) return null;
  try {
    return await new Promise<unknown>((resolve) => {
      try {
        const read = database.transaction(LEGACY_STORE_NAME, 'readonly').objectStore(LEGACY_STORE_NAME).get(LEGACY_KEY);
        read.onsuccess = () => resolve(read.result ?? null);
        read.onerror = () => resolve(null);
      } catch {
        resolve(null);
      }
    });
  } finally {
    database.close();
  }
}

export function isLegacyExport(value: unknown): value is { format: string } {
  return typeof value === 'object' && value !== null && (value as { format?: unknown }).format === LEGACY_FORMAT;
}
