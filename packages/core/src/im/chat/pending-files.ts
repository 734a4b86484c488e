/**
 * Files of sends that are not uploaded yet (a voice recording), kept beside the account's pending sends so that
 * Retry after a restart can still upload them. Never rejects: a failed read yields null, a failed write is dropped.
 */
export interface PendingFileStore {
  put(key: string, file: Blob): Promise<void>;
  get(key: string): Promise<Blob | null>;
  remove(key: string): Promise<void>;
}

/** The key of one send's file under the account's pending store key. */
export const pendingFileKey = (accountKey: string, clientMessageId: string): string =>
  `${accountKey}|${clientMessageId}`;

/** An in-memory store (tests, and pages without an indexed store). */
export function createMemoryPendingFileStore(): PendingFileStore & { keys(): string[] } {
  const files = new Map<string, Blob>();
  return {
    put: async (key, file) => void files.set(key, file),
    get: async (key) => files.get(key) ?? null,
    remove: async (key) => void files.delete(key),
    keys: () => [...files.keys()],
  };
}
