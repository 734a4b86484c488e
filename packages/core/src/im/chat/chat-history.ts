import type { ImMessage } from '@lurq/schemas';
import type { StoreApi } from 'zustand/vanilla';
import { displayMessages, lowestCachedSeq } from '../cache/display-messages.ts';
import type { ChatDeps, ChatSessionState } from './chat-deps.ts';
import { AROUND_PER_SIDE, DETACHED_PAGE_SIZE, MERGE_SETTLE_MS, PAGE_SIZE } from './chat-backoff.ts';

export type JumpResult =
  { kind: 'local' | 'missing' | 'stale' | 'failed' } | { kind: 'detached'; landingSeq: number; exact: boolean };

export interface ChatHistory {
  loadOlder(topUp?: boolean): Promise<boolean>;
  /** False when nothing was loaded (none left, one already running, or a failure). */
  loadNewer(): Promise<boolean>;
  jumpToSeq(seq: number): Promise<JumpResult>;
  returnToLatest(): void;
  forceColdPull(): Promise<void>;
  coldPull(): Promise<void>;
  coldPullRunning(): boolean;
  resetAnchor(): void;
}

function nearest(items: readonly ImMessage[], target: number): number {
  let best = items[0]!.conversationSeq;
  for (const item of items) {
    const distance = Math.abs(item.conversationSeq - target);
    const bestDistance = Math.abs(best - target);
    // ties go to the higher sequence
    if (distance < bestDistance || (distance === bestDistance && item.conversationSeq > best))
      best = item.conversationSeq;
  }
  return best;
}

/** Older pages, jumps into history (a detached window) and cold pulls of one chat. */
export function createChatHistory(
  id: string,
  deps: ChatDeps,
  hooks: {
    state: StoreApi<ChatSessionState>;
    trigger(kind: string): void;
    getReadingAnchor?(): number | null;
    onReadingAnchorRestored?(seq: number): void;
    onReady(): void;
  },
): ChatHistory {
  const { cache, access } = deps;
  const cacheOf = () => cache.getState().byConversation[id];
  const generation = () => cache.getState().getGeneration(id);
  const intent = () => cache.getState().getReadingIntent(id);
  const read = <T>(call: () => Promise<T>) => access.getState().readConversation(id, call);
  let coldPulling = false;
  let anchor: { seq: number; intent: number } | null = null;
  const detachedBusy = { older: false, newer: false };

  async function loadDetached(direction: 'older' | 'newer'): Promise<boolean> {
    const detached = cacheOf()?.detached;
    if (!detached || detachedBusy[direction]) return false;
    const more = direction === 'older' ? detached.hasMoreBefore : detached.hasMoreAfter;
    if (!more) return false;
    detachedBusy[direction] = true;
    const gen = generation();
    const readingIntent = intent();
    try {
      const edge = direction === 'older' ? detached.messages[0] : detached.messages[detached.messages.length - 1];
      const query =
        direction === 'older'
          ? { beforeSeq: edge?.conversationSeq ?? detached.anchorSeq, limit: DETACHED_PAGE_SIZE }
          : { afterSeq: edge?.conversationSeq ?? detached.anchorSeq, limit: DETACHED_PAGE_SIZE };
      const page = await read(() => deps.api.fetchMessages(id, query));
      if (gen !== generation() || readingIntent !== intent()) return false;
      if (direction === 'older') {
        cache.getState().appendDetachedOlder(id, page.items, page.hasMore === true);
        return true;
      }
      cache.getState().appendDetachedNewer(id, page.items, page.hasMore === true);
      if (page.hasMore !== true) {
        const anchorSeq = detached.anchorSeq;
        deps.clock.setTimeout(() => {
          const current = cacheOf()?.detached;
          if (
            gen === generation() &&
            readingIntent === intent() &&
            current?.anchorSeq === anchorSeq &&
            !current.hasMoreAfter
          ) {
            cache.getState().mergeDetachedIntoLatest(id);
          }
        }, MERGE_SETTLE_MS);
      }
      return true;
    } catch {
      return false;
    } finally {
      detachedBusy[direction] = false;
    }
  }

  async function loadOlder(topUp = false): Promise<boolean> {
    const current = cacheOf();
    if (current?.detached) return loadDetached('older');
    if (!current || hooks.state.getState().loadingOlder || !current.hasMoreOlder) return false;
    const lowest = lowestCachedSeq(current);
    if (lowest === null) return false;
    hooks.state.setState({ loadingOlder: true });
    const gen = generation();
    const readingIntent = intent();
    try {
      const page = await read(() => deps.api.fetchMessages(id, { beforeSeq: lowest, limit: PAGE_SIZE }));
      if (gen !== generation() || readingIntent !== intent() || lowestCachedSeq(cacheOf()) !== lowest) return false;
      if (topUp) cache.getState().extendOlder(id, page.items, page.hasMore === true);
      else cache.getState().appendOlder(id, page.items, page.hasMore === true);
      return true;
    } catch {
      return false;
    } finally {
      hooks.state.setState({ loadingOlder: false });
    }
  }

  async function enterAround(seq: number, readingIntent: number): Promise<JumpResult> {
    const gen = generation();
    const page = await read(() => deps.api.fetchMessagesAround(id, seq, AROUND_PER_SIDE));
    if (gen !== generation() || readingIntent !== intent()) return { kind: 'stale' };
    if (page.items.length === 0) return { kind: 'missing' };
    cache.getState().enterDetached(id, page.items, page.hasMoreBefore, page.hasMoreAfter, seq);
    const landingSeq = nearest(page.items, seq);
    return { kind: 'detached', landingSeq, exact: landingSeq === seq };
  }

  async function coldPull(): Promise<void> {
    if (!access.getState().canReadConversation(id) || coldPulling) return;
    coldPulling = true;
    try {
      const readingIntent = intent();
      if (!anchor || anchor.intent !== readingIntent) {
        const seq = hooks.getReadingAnchor?.() ?? null;
        anchor = seq === null ? null : { seq, intent: readingIntent };
      }
      cache.getState().markNeedsColdPull(id);
      const gen = generation();
      const page = await read(() => deps.api.fetchMessages(id, { limit: PAGE_SIZE }));
      if (gen !== generation()) return;
      cache.getState().replaceLatest(id, page.items, page.hasMore === true, readingIntent !== intent());
      hooks.onReady();
      hooks.trigger('resync');
      void deps.exactRefetch.retryMessageRefetches(id);
      const wanted = anchor;
      anchor = null;
      if (wanted && wanted.intent === intent() && !page.items.some((item) => item.conversationSeq === wanted.seq)) {
        const result = await enterAround(wanted.seq, wanted.intent).catch(() => ({ kind: 'failed' as const }));
        if (result.kind === 'detached') hooks.onReadingAnchorRestored?.(result.landingSeq);
      }
    } catch {
      // the next open or sync tries again
    } finally {
      coldPulling = false;
    }
  }

  return {
    loadOlder,
    loadNewer: () => loadDetached('newer'),
    async jumpToSeq(seq) {
      const readingIntent = cache.getState().advanceReadingIntent(id);
      const shown = displayMessages(cacheOf());
      const first = shown[0]?.conversationSeq;
      const last = shown[shown.length - 1]?.conversationSeq;
      if (first !== undefined && last !== undefined && seq >= first && seq <= last) {
        return { kind: shown.some((message) => message.conversationSeq === seq) ? 'local' : 'missing' };
      }
      try {
        return await enterAround(seq, readingIntent);
      } catch {
        return { kind: readingIntent !== intent() ? 'stale' : 'failed' };
      }
    },
    returnToLatest() {
      cache.getState().advanceReadingIntent(id);
      const current = cacheOf();
      if (current?.detached || current?.needsColdPull) {
        cache.getState().exitDetached(id);
        hooks.trigger('resync');
      }
    },
    async forceColdPull() {
      await coldPull();
    },
    coldPull,
    coldPullRunning: () => coldPulling,
    resetAnchor: () => {
      anchor = null;
    },
  };
}
