import type { ImMessage } from '@lurq/schemas';
import { ApiResponseError } from '../../errors/api-response-error.ts';
import { highestCachedSeq } from '../cache/display-messages.ts';
import type { MessageCacheStore } from '../cache/message-cache-store.ts';
import type { ImApi } from '../im-api.ts';

export const WARM_PULL_MAX_ROUNDS = 5;
export const BATCH_PULL_MAX_ITEMS = 100;
const PAGE = 100;

export interface WarmPullDeps {
  api: Pick<ImApi, 'fetchMessages' | 'batchPullMessages'>;
  cache: MessageCacheStore;
  /** Prefetch active for this user: pull through batch-pull requests. */
  batchMode(): boolean;
  receive(conversationId: string, items: readonly ImMessage[]): void;
}

/**
 * Pulls cached conversations that are not open forward, so that they show current at once when opened. A
 * conversation more than five pages behind is left for a cold pull when next opened. Returns the failed ids.
 */
export function createWarmPull(deps: WarmPullDeps) {
  const { cache } = deps;

  function candidates(ids?: readonly string[]): string[] {
    const all = ids ?? Object.keys(cache.getState().byConversation);
    return all.filter((id) => {
      const entry = cache.getState().byConversation[id];
      return (
        !!entry &&
        !cache.isConversationOpen(id) &&
        !entry.needsColdPull &&
        (entry.syncedSeq !== null || entry.messages.length > 0)
      );
    });
  }

  const startOf = (id: string) => {
    const entry = cache.getState().byConversation[id];
    return entry?.syncedSeq ?? Math.max(0, highestCachedSeq(entry) - PAGE);
  };

  /** Applies one page; answers whether the conversation needs another round. */
  function applyPage(
    id: string,
    cursor: number,
    items: readonly ImMessage[],
    hasMore: boolean,
    round: number,
  ): number | null {
    deps.receive(id, items);
    const top = items.reduce((max, item) => Math.max(max, item.conversationSeq), cursor);
    cache.getState().advanceSyncedSeq(id, top);
    if (!hasMore) return null;
    if (round >= WARM_PULL_MAX_ROUNDS || top <= cursor) {
      cache.getState().markNeedsColdPull(id);
      return null;
    }
    return top;
  }

  async function pullOne(id: string): Promise<boolean> {
    const generation = cache.getState().getGeneration(id);
    let cursor = startOf(id);
    try {
      for (let round = 1; round <= WARM_PULL_MAX_ROUNDS; round += 1) {
        const page = await deps.api.fetchMessages(id, { afterSeq: cursor, limit: PAGE });
        if (cache.getState().getGeneration(id) !== generation) return true;
        const next = applyPage(id, cursor, page.items, page.hasMore === true, round);
        if (next === null) return true;
        cursor = next;
      }
      return true;
    } catch (error) {
      if (error instanceof ApiResponseError && error.code === 403) {
        cache.getState().evictConversation(id);
        return true;
      }
      return false;
    }
  }

  async function pullChunk(ids: readonly string[]): Promise<string[]> {
    const failed = new Set<string>();
    const generations = new Map(ids.map((id) => [id, cache.getState().getGeneration(id)]));
    let active = new Map(ids.map((id) => [id, startOf(id)]));
    for (let round = 1; round <= WARM_PULL_MAX_ROUNDS && active.size > 0; round += 1) {
      let answer;
      try {
        answer = await deps.api.batchPullMessages({
          items: [...active].map(([conversationId, afterSeq]) => ({ conversationId, afterSeq })),
          limit: PAGE,
        });
      } catch {
        for (const id of active.keys()) failed.add(id);
        break;
      }
      const next = new Map<string, number>();
      const results = new Map(answer.results.map((result) => [result.conversationId, result]));
      for (const [id, cursor] of active) {
        const result = results.get(id);
        if (cache.getState().getGeneration(id) !== generations.get(id)) continue;
        if (!result || result.status === 'ERROR' || !('items' in result)) {
          failed.add(id);
        } else if (result.status === 'FORBIDDEN') {
          cache.getState().evictConversation(id);
        } else if (result.status === 'OK') {
          const more = applyPage(id, cursor, result.items, result.hasMore, round);
          if (more !== null) next.set(id, more);
        } else {
          failed.add(id);
        }
      }
      active = next;
    }
    return [...failed];
  }

  return {
    async warmCachedConversations(ids?: readonly string[]): Promise<string[]> {
      const targets = candidates(ids);
      if (!deps.batchMode()) {
        const results = await Promise.all(targets.map(async (id) => ((await pullOne(id)) ? null : id)));
        return results.filter((id): id is string => id !== null);
      }
      const failed: string[] = [];
      for (let i = 0; i < targets.length; i += BATCH_PULL_MAX_ITEMS) {
        failed.push(...(await pullChunk(targets.slice(i, i + BATCH_PULL_MAX_ITEMS))));
      }
      return failed;
    },
  };
}

export type WarmPull = ReturnType<typeof createWarmPull>;
