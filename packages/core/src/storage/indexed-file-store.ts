import type { PendingFileStore } from '../im/chat/pending-files.ts';

const DB_NAME = 'lurq-pending-files';
const STORE = 'files';

function request<T>(run: (store: IDBObjectStore) => IDBRequest<T>, db: IDBDatabase, mode: IDBTransactionMode) {
  return new Promise<T>((resolve, reject) => {
    const transaction = db.transaction(STORE, mode);
    const pending = run(transaction.objectStore(STORE));
    transaction.oncomplete = () => resolve(pending.result);
    transaction.onerror = () => reject(transaction.error ?? new Error('indexed store failed'));
    transaction.onabort = () => reject(transaction.error ?? new Error('indexed store aborted'));
  });
}

/**
 * The page's indexed object store for files of unsent messages. Reached lazily (the page may have none), and
 * storage trouble reads as an absent file, like every other store of the app.
 */
export function createIndexedPendingFileStore(getFactory: () => IDBFactory | null | undefined): PendingFileStore {
  let opening: Promise<IDBDatabase | null> | null = null;
  const open = () =>
    (opening ??= new Promise<IDBDatabase | null>((resolve) => {
      try {
        const factory = getFactory();
        if (!factory) return resolve(null);
        const req = factory.open(DB_NAME, 1);
        req.onupgradeneeded = () => req.result.createObjectStore(STORE);
        req.onsuccess = () => resolve(req.result);
        req.onerror = () => resolve(null);
        req.onblocked = () => resolve(null);
      } catch {
        resolve(null);
      }
    }));

  const attempt = async <T>(fallback: T, run: (db: IDBDatabase) => Promise<T>): Promise<T> => {
    try {
      const db = await open();
      return db ? await run(db) : fallback;
    } catch {
      return fallback;
    }
  };

  return {
    put: (key, file) =>
      attempt(undefined, (db) => request((s) => s.put(file, key), db, 'readwrite').then(() => undefined)),
    get: (key) =>
      attempt(null, async (db) => {
        const value: unknown = await request((s) => s.get(key), db, 'readonly');
        return value instanceof Blob ? value : null;
      }),
    remove: (key) => attempt(undefined, (db) => request((s) => s.delete(key), db, 'readwrite').then(() => undefined)),
  };
}
