import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { storedAuthSessionSchema, type AuthSession } from './session.ts';

export const AUTH_SESSION_STORAGE_KEY = 'brivane.auth.session.v2';
export const LEGACY_AUTH_SESSION_STORAGE_KEY = 'brivane.auth.session.v1';

/**
 * Where the session record lives. Inside the desktop shell the app injects the shell's secure storage;
 * in a plain browser it is the page's key-value storage. Implementations may reject; the store treats
 * any failure as absent data.
 */
export type SessionStorageBackend = KeyValueStorage;

export interface SessionStore {
  load(): Promise<AuthSession | null>;
  save(session: AuthSession): Promise<void>;
  clear(): Promise<void>;
}

async function quietly<T>(work: () => Promise<T>, fallback: T): Promise<T> {
  try {
    return await work();
  } catch {
    return fallback;
  }
}

function parseStored(text: unknown): AuthSession | null {
  if (typeof text !== 'string') return null;
  try {
    const parsed = storedAuthSessionSchema.safeParse(JSON.parse(text));
    return parsed.success ? parsed.data : null;
  } catch {
    return null;
  }
}

/**
 * `pageStorage` is the page's own storage when the session lives elsewhere (the shell's secure storage): the
 * old key goes from both, and a session a browser build left there in the clear moves over and is removed.
 */
export function createSessionStore(backend: SessionStorageBackend, pageStorage?: KeyValueStorage): SessionStore {
  const separatePage = pageStorage && pageStorage !== backend ? pageStorage : null;
  return {
    async load() {
      await quietly(() => backend.removeItem(LEGACY_AUTH_SESSION_STORAGE_KEY), undefined);
      if (separatePage) await quietly(() => separatePage.removeItem(LEGACY_AUTH_SESSION_STORAGE_KEY), undefined);
      let session = parseStored(await quietly(() => backend.getItem(AUTH_SESSION_STORAGE_KEY), null));
      if (separatePage) {
        const clearText = parseStored(await quietly(() => separatePage.getItem(AUTH_SESSION_STORAGE_KEY), null));
        if (!session && clearText) {
          session = clearText;
          await quietly(() => backend.setItem(AUTH_SESSION_STORAGE_KEY, JSON.stringify(clearText)), undefined);
        }
        await quietly(() => separatePage.removeItem(AUTH_SESSION_STORAGE_KEY), undefined);
      }
      return session;
    },
    save: (session) => quietly(() => backend.setItem(AUTH_SESSION_STORAGE_KEY, JSON.stringify(session)), undefined),
    clear: () => quietly(() => backend.removeItem(AUTH_SESSION_STORAGE_KEY), undefined),
  };
}
