import { SINGLE_PARSE } from '@lurq/schemas';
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
    // read once per start
    const parsed = storedAuthSessionSchema.safeParse(JSON.parse(text), SINGLE_PARSE);
    return parsed.success ? parsed.data : null;
  } catch {
    return null;
  }
}

/**
 * `pageStorage` is the page's own storage when the session lives elsewhere (the shell's secure storage): the
 * old key goes from both, and a session a browser build left there in the clear moves over and is removed.
 * The backend may still be being looked up (the shell is asked while the page renders); every operation waits for
 * it, in call order.
 */
export function createSessionStore(
  backend: SessionStorageBackend | Promise<SessionStorageBackend>,
  pageStorage?: KeyValueStorage,
): SessionStore {
  const placed = Promise.resolve(backend).then(
    (store) => ({ store, separatePage: pageStorage && pageStorage !== store ? pageStorage : null }),
    () => (pageStorage ? { store: pageStorage, separatePage: null } : null),
  );
  const withBackend = async (work: (store: SessionStorageBackend) => Promise<void>) => {
    const where = await placed;
    if (where) await quietly(() => work(where.store), undefined);
  };
  return {
    async load() {
      const where = await placed;
      if (!where) return null;
      const { store, separatePage } = where;
      // Nothing reads the old key, so its removal need not hold up the read of the current one.
      void quietly(() => store.removeItem(LEGACY_AUTH_SESSION_STORAGE_KEY), undefined);
      if (separatePage) void quietly(() => separatePage.removeItem(LEGACY_AUTH_SESSION_STORAGE_KEY), undefined);
      let session = parseStored(await quietly(() => store.getItem(AUTH_SESSION_STORAGE_KEY), null));
      if (separatePage) {
        const clearText = parseStored(await quietly(() => separatePage.getItem(AUTH_SESSION_STORAGE_KEY), null));
        if (!session && clearText) {
          session = clearText;
          await quietly(() => store.setItem(AUTH_SESSION_STORAGE_KEY, JSON.stringify(clearText)), undefined);
        }
        await quietly(() => separatePage.removeItem(AUTH_SESSION_STORAGE_KEY), undefined);
      }
      return session;
    },
    save: (session) => withBackend((store) => store.setItem(AUTH_SESSION_STORAGE_KEY, JSON.stringify(session))),
    clear: () => withBackend((store) => store.removeItem(AUTH_SESSION_STORAGE_KEY)),
  };
}
