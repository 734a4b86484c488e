import { createStore, type StoreApi } from 'zustand/vanilla';
import { ApiResponseError } from '../../errors/api-response-error.ts';
import type { IslandListStore } from '../../islands/island-list-store.ts';
import type { MessageCacheStore } from './message-cache-store.ts';

export const ACCESS_RETRY_LIMIT = 3;
export const COLD_ENTRY_RETRY_LIMIT = 10;

export type AccessPhase = 'checking' | 'retry-wait' | 'retrying' | 'error' | 'terminal' | 'verification-failed';

export interface AccessRecord {
  phase: AccessPhase;
  retries: number;
  spaceNo: string | null;
}

export class ConversationReadPaused extends Error {
  override readonly name = 'ConversationReadPaused';
  readonly code = 'paused';

  constructor() {
    super('Conversation access is being verified');
  }
}

/** HTTP 403 with code 403 or 43101: this account may not read the conversation (any more). */
export function isConversationDenied(error: unknown): boolean {
  return error instanceof ApiResponseError && error.httpStatus === 403 && (error.code === 403 || error.code === 43101);
}

export interface ConversationAccessState {
  records: Readonly<Record<string, AccessRecord>>;
  readConversation<T>(id: string, read: () => Promise<T>): Promise<T>;
  canReadConversation(id: string): boolean;
  verifyConversationAccess(id: string): Promise<void>;
  retryConversationAccess(id: string): Promise<void>;
  beginConversationAccessRetry(id: string): void;
  finishConversationAccessRetry(id: string, ok: boolean): void;
  verifyProfileAccessFailure(id: string, error: unknown): void;
  conversationAccess(id: string): AccessRecord | null;
  reset(): void;
}

export type ConversationAccessStore = StoreApi<ConversationAccessState>;

export function createConversationAccessStore(deps: {
  cache: MessageCacheStore;
  islands: IslandListStore;
}): ConversationAccessStore {
  return createStore<ConversationAccessState>()((set, get) => {
    const write = (id: string, record: AccessRecord | null) => {
      const records = { ...get().records };
      if (record) records[id] = record;
      else delete records[id];
      set({ records });
    };

    function stillListed(id: string, spaceNo: string | null): boolean {
      const groups = deps.islands.getState().groups ?? [];
      return groups.some(
        (island) =>
          island.conversationId === id ||
          island.directAi?.conversationId === id ||
          (spaceNo !== null && island.spaceNo === spaceNo),
      );
    }

    async function verify(id: string): Promise<void> {
      const existing = get().records[id];
      if (existing && (existing.phase === 'checking' || existing.phase === 'terminal')) return;
      const islands = deps.islands.getState();
      const listed = islands.groups?.find(
        (island) => island.conversationId === id || island.directAi?.conversationId === id,
      );
      const spaceNo = listed?.spaceNo ?? islands.ownership[id] ?? existing?.spaceNo ?? null;
      const retries = existing?.retries ?? 0;
      const epoch = deps.cache.getState().epoch;
      write(id, { phase: 'checking', retries, spaceNo });
      try {
        await deps.islands.getState().refreshGroups();
      } catch {
        if (deps.cache.getState().epoch === epoch) write(id, { phase: 'verification-failed', retries, spaceNo });
        return;
      }
      if (deps.cache.getState().epoch !== epoch) return;
      if (stillListed(id, spaceNo)) {
        write(id, { phase: retries < ACCESS_RETRY_LIMIT ? 'retry-wait' : 'error', retries, spaceNo });
        return;
      }
      deps.cache.getState().evictConversation(id);
      deps.islands.getState().forgetConversation(id);
      write(id, { phase: 'terminal', retries, spaceNo });
    }

    // An island that comes back brings its terminal conversations back: cold pull on the next open.
    deps.islands.getState().subscribeIslandCardsUpdated(({ groups }) => {
      for (const [id, record] of Object.entries(get().records)) {
        if (record.phase !== 'terminal' || record.spaceNo === null) continue;
        if (!groups.some((island) => island.spaceNo === record.spaceNo)) continue;
        deps.islands.getState().registerConversation(id, record.spaceNo);
        deps.cache.getState().markNeedsColdPull(id);
        write(id, null);
      }
    });

    return {
      records: {},

      async readConversation(id, read) {
        if (!get().canReadConversation(id)) throw new ConversationReadPaused();
        const epoch = deps.cache.getState().epoch;
        const before = get().records[id];
        const unchanged = () => deps.cache.getState().epoch === epoch && get().records[id] === before;
        try {
          const result = await read();
          if (!unchanged()) throw new ConversationReadPaused();
          return result;
        } catch (error) {
          if (error instanceof ConversationReadPaused) throw error;
          if (!unchanged()) throw new ConversationReadPaused();
          if (isConversationDenied(error)) void verify(id);
          throw error;
        }
      },

      canReadConversation(id) {
        const record = get().records[id];
        return !record || record.phase === 'retrying';
      },

      verifyConversationAccess: verify,

      async retryConversationAccess(id) {
        const record = get().records[id];
        if (!record || record.phase === 'checking' || record.phase === 'terminal') return;
        write(id, { ...record, retries: 0 });
        await verify(id);
      },

      beginConversationAccessRetry(id) {
        const record = get().records[id];
        if (record?.phase !== 'retry-wait') return;
        write(id, { ...record, phase: 'retrying', retries: record.retries + 1 });
      },

      finishConversationAccessRetry(id, ok) {
        const record = get().records[id];
        if (!record || record.phase !== 'retrying') return;
        if (ok) write(id, null);
        else write(id, { ...record, phase: record.retries < ACCESS_RETRY_LIMIT ? 'retry-wait' : 'error' });
      },

      verifyProfileAccessFailure(id, error) {
        if (isConversationDenied(error)) void verify(id);
      },

      conversationAccess: (id) => get().records[id] ?? null,

      reset() {
        set({ records: {} });
      },
    };
  });
}
