import type { ImMessage } from '@lurq/schemas';
import type { ConversationAccessStore } from './conversation-access.ts';
import { indexBySeq } from './merge.ts';
import type { MessageCacheStore } from './message-cache-store.ts';

export const MAX_PENDING_REFETCHES = 50;

export interface ExactRefetchDeps {
  fetchMessagesAround(conversationId: string, aroundSeq: number, limit: number): Promise<{ items: ImMessage[] }>;
  cache: MessageCacheStore;
  access: ConversationAccessStore;
}

export interface ExactRefetch {
  refetchMessage(conversationId: string, messageId: string, seq: number): Promise<void>;
  retryMessageRefetches(conversationId?: string): Promise<void>;
  getPendingMessageRefetches(conversationId: string): ReadonlyMap<number, string>;
  reset(): void;
}

/** Refetches single messages that an edit announced without its content. */
export function createExactRefetch(deps: ExactRefetchDeps): ExactRefetch {
  const pending = new Map<string, Map<number, string>>();
  const shared = new Map<string, Promise<void>>();

  function isCached(id: string, messageId: string, seq: number): boolean {
    const cache = deps.cache.getState().byConversation[id];
    if (!cache) return false;
    const lists = [cache.messages, cache.olderMessages, cache.detached?.messages ?? []];
    return lists.some((list) => indexBySeq(list, seq, messageId) >= 0);
  }

  function fetchOne(id: string, messageId: string, seq: number): Promise<void> {
    const generation = deps.cache.getState().getGeneration(id);
    const key = `${id}|${generation}|${seq}`;
    const running = shared.get(key);
    if (running) return running;
    const promise = (async () => {
      try {
        const page = await deps.access.getState().readConversation(id, () => deps.fetchMessagesAround(id, seq, 0));
        if (deps.cache.getState().getGeneration(id) !== generation) return;
        const target = page.items.find((item) => item.messageId === messageId && item.conversationSeq === seq);
        if (!target) throw new Error('Target missing from exact refetch');
        deps.cache.getState().mergeMessage(id, target);
        const entries = pending.get(id);
        if (entries?.get(seq) === messageId) entries.delete(seq);
      } catch {
        // the entry stays for the next retry
      } finally {
        shared.delete(key);
      }
    })();
    shared.set(key, promise);
    return promise;
  }

  async function run(id: string): Promise<void> {
    const entries = pending.get(id);
    if (!entries) return;
    const cache = deps.cache.getState().byConversation[id];
    if (!cache) {
      pending.delete(id);
      return;
    }
    if (cache.needsColdPull) return;
    const work: Promise<void>[] = [];
    for (const [seq, messageId] of [...entries]) {
      if (!isCached(id, messageId, seq)) entries.delete(seq);
      else work.push(fetchOne(id, messageId, seq));
    }
    await Promise.all(work);
  }

  return {
    async refetchMessage(id, messageId, seq) {
      const entries = pending.get(id) ?? new Map<number, string>();
      if (!isCached(id, messageId, seq)) {
        entries.delete(seq);
        return;
      }
      if (!entries.has(seq) && entries.size + 1 > MAX_PENDING_REFETCHES) {
        // too many holes to patch one by one: reload the conversation instead
        pending.delete(id);
        deps.cache.getState().markNeedsColdPull(id);
        return;
      }
      entries.set(seq, messageId);
      pending.set(id, entries);
      if (deps.cache.getState().byConversation[id]?.needsColdPull) return;
      await fetchOne(id, messageId, seq);
    },

    async retryMessageRefetches(id) {
      const ids = id ? [id] : [...pending.keys()];
      await Promise.all(ids.map(run));
    },

    getPendingMessageRefetches: (id) => pending.get(id) ?? new Map(),

    reset() {
      pending.clear();
      shared.clear();
    },
  };
}
