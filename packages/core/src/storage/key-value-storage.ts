import { SINGLE_PARSE } from '@lurq/schemas';
import type { z } from 'zod';

/**
 * Asynchronous text key-value store. Never rejects: a failed read yields null and a failed write is
 * dropped, so callers treat storage trouble as absent data.
 */
export interface KeyValueStorage {
  getItem(key: string): Promise<string | null>;
  setItem(key: string, value: string): Promise<void>;
  removeItem(key: string): Promise<void>;
}

/** The synchronous storage of the page (local storage) or anything shaped like it. */
export interface SyncStorageLike {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/** Wraps a synchronous store; the backend is looked up per call because reaching it may itself throw. */
export function createKeyValueStorage(getBackend: () => SyncStorageLike | null | undefined): KeyValueStorage {
  return {
    async getItem(key) {
      try {
        const value = getBackend()?.getItem(key);
        return typeof value === 'string' ? value : null;
      } catch {
        return null;
      }
    },
    async setItem(key, value) {
      try {
        getBackend()?.setItem(key, value);
      } catch {
        // storage full or blocked: the value is simply not kept
      }
    },
    async removeItem(key) {
      try {
        getBackend()?.removeItem(key);
      } catch {
        // nothing to do: a value that cannot be removed reads as stale at worst
      }
    },
  };
}

/** In-memory store for tests and for pages without local storage. */
export function createMemoryStorage(
  initial: Record<string, string> = {},
): SyncStorageLike & { dump(): Record<string, string> } {
  const map = new Map(Object.entries(initial));
  return {
    getItem: (key) => map.get(key) ?? null,
    setItem: (key, value) => void map.set(key, String(value)),
    removeItem: (key) => void map.delete(key),
    dump: () => Object.fromEntries(map),
  };
}

/** The page's local storage when reachable. */
export function pageLocalStorage(): SyncStorageLike | null {
  try {
    return (globalThis as { localStorage?: SyncStorageLike }).localStorage ?? null;
  } catch {
    return null;
  }
}

/** Reads a JSON record; text that is not JSON or does not match the schema reads as absent. */
export async function readStoredJson<S extends z.ZodType>(
  storage: KeyValueStorage,
  key: string,
  schema: S,
): Promise<z.output<S> | null> {
  const text = await storage.getItem(key);
  if (text === null) return null;
  try {
    // a record is read back once, mostly at sign-in
    const result = schema.safeParse(JSON.parse(text), SINGLE_PARSE);
    return result.success ? result.data : null;
  } catch {
    return null;
  }
}
