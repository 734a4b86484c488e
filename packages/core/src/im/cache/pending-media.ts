import type { ImImage, ImMessage } from '@lurq/schemas';
import type { RealtimeClock, TimerHandle } from '../../realtime/clock.ts';
import type { ConversationCache } from './cache-types.ts';
import type { ConversationAccessStore } from './conversation-access.ts';
import { isPendingImage, mediaIdOf, messageImage } from './images.ts';
import type { MessageCacheStore } from './message-cache-store.ts';
import type { MediaUpdate } from './reconcile.ts';

export const MEDIA_BATCH_SIZE = 50;
export const MEDIA_REQUEST_CONCURRENCY = 2;
export const MEDIA_ERROR_COOLDOWN_MS = 30_000;
export const MEDIA_ERROR_VISIT_LIMIT = 6;
export const MEDIA_ERROR_BATCH_LIMIT = 4;
const MEDIA_DEBOUNCE_MS = 300;
const RETRIES_PER_IDENTITY = 2;

export interface MediaChangedPayload {
  messageId: string;
  mediaChanged: { mediaId: string; mediaRevision: number };
}

export interface PendingMediaDeps {
  fetchMessageMedia(
    conversationId: string,
    messageIds: string[],
  ): Promise<{ items: { messageId: string; image: ImImage }[] }>;
  cache: MessageCacheStore;
  access: ConversationAccessStore;
  clock: RealtimeClock;
}

export interface PendingMedia {
  retryMessageMedia(conversationId: string, messageId: string): Promise<boolean>;
  scheduleMessageMediaRefetch(conversationId: string, payload: MediaChangedPayload): void;
  refreshPendingMessageMedia(conversationId?: string): void;
  refetchMessageMedia(conversationId: string, messageIds?: readonly string[]): Promise<void>;
  isMessageMediaRetryExhausted(conversationId: string, mediaId: string): boolean;
  resetMessageMediaRetrySession(conversationId: string): void;
  cachedMessageMedia(conversationId: string): ReadonlyMap<string, ImImage>;
  /** Drops a conversation's state; its waiting retries answer false. */
  forgetConversation(conversationId: string): void;
  reset(): void;
}

const revisionOf = (image: ImImage | null | undefined): number =>
  image && 'mediaRevision' in image && typeof image.mediaRevision === 'number' ? image.mediaRevision : -1;

function allMessages(cache: ConversationCache): ImMessage[] {
  return [...cache.messages, ...cache.olderMessages, ...(cache.detached?.messages ?? [])];
}

const mediaIndexes = new WeakMap<ConversationCache, Map<string, ImImage>>();

/** Batched, debounced refetch of images the server is still preparing, with limits against retry storms. */
export function createPendingMedia(deps: PendingMediaDeps): PendingMedia {
  const { cache, access, clock } = deps;
  const notifications = new Map<string, Map<string, { mediaId: string; revision: number }>>();
  const timers = new Map<string, TimerHandle>();
  const sharedBatches = new Map<string, Promise<Set<string>>>();
  const sharedRetries = new Map<string, Promise<boolean>>();
  const identityAttempts = new Map<string, number[]>();
  const visitCounts = new Map<string, number>();
  let retryBatchTimes: number[] = [];
  const waitingRetries = new Map<string, Set<(value: boolean) => void>>();
  const queue: Array<() => void> = [];
  let running = 0;
  let session = 0;

  function acquire(): Promise<void> {
    if (running < MEDIA_REQUEST_CONCURRENCY) {
      running += 1;
      return Promise.resolve();
    }
    return new Promise((resolve) => queue.push(resolve));
  }

  function release(): void {
    const nextWaiting = queue.shift();
    if (nextWaiting) nextWaiting();
    else running -= 1;
  }

  const cacheOf = (id: string) => cache.getState().byConversation[id];

  function findMessage(id: string, messageId: string): ImMessage | undefined {
    const current = cacheOf(id);
    return current ? allMessages(current).find((message) => message.messageId === messageId) : undefined;
  }

  function candidates(id: string): string[] {
    const current = cacheOf(id);
    if (!current) return [];
    const ids = new Set<string>();
    const seenQuotes = new Set<string>();
    for (const message of allMessages(current)) {
      if (isPendingImage(messageImage(message))) ids.add(message.messageId);
      const quote = message.quotedMessage;
      const image = quote?.image;
      const identity = quote && image ? `${quote.messageId}|${mediaIdOf(image)}` : null;
      if (
        quote &&
        identity &&
        !seenQuotes.has(identity) &&
        quote.quoteState === 'AVAILABLE' &&
        mediaIdOf(image) &&
        !image?.url &&
        !current.hiddenMessageIds.has(quote.messageId)
      ) {
        seenQuotes.add(identity);
        ids.add(quote.messageId);
      }
    }
    for (const [messageId] of notifications.get(id) ?? []) ids.add(messageId);
    return [...ids];
  }

  function imageFor(id: string, messageId: string): ImImage | null {
    const message = findMessage(id, messageId);
    if (message) return messageImage(message);
    return cacheOf(id)?.targetVersions.get(messageId)?.projection?.image ?? null;
  }

  async function runBatch(id: string, messageIds: string[], isRetry: boolean): Promise<Set<string>> {
    const generation = cache.getState().getGeneration(id);
    const key = `${id}|${generation}|${[...messageIds].sort().join(',')}`;
    const existing = sharedBatches.get(key);
    if (existing) return existing;
    const startedSession = session;
    const before = new Map(messageIds.map((messageId) => [messageId, imageFor(id, messageId)]));
    const promise = (async () => {
      await acquire();
      try {
        if (isRetry) retryBatchTimes.push(clock.now());
        const answer = await access.getState().readConversation(id, () => deps.fetchMessageMedia(id, messageIds));
        if (session !== startedSession || cache.getState().getGeneration(id) !== generation) return new Set<string>();
        const found = new Set(answer.items.map((item) => item.messageId));
        const updates: MediaUpdate[] = answer.items.map((item) => ({ messageId: item.messageId, image: item.image }));
        for (const messageId of messageIds) {
          if (found.has(messageId)) continue;
          const was = before.get(messageId);
          const now = imageFor(id, messageId);
          const mediaId = mediaIdOf(now);
          // gone from the answer while nothing newer arrived meanwhile: the server has no image for it
          if (mediaId && mediaIdOf(was) === mediaId && revisionOf(was) === revisionOf(now)) {
            const image: ImImage = { mediaId, state: 'unavailable' };
            if (revisionOf(now) >= 0) image.mediaRevision = revisionOf(now);
            updates.push({ messageId, image });
          }
        }
        cache.getState().mergeMedia(id, updates);
        const pendingNotes = notifications.get(id);
        for (const item of answer.items) {
          const note = pendingNotes?.get(item.messageId);
          if (note && revisionOf(item.image) >= note.revision) pendingNotes?.delete(item.messageId);
        }
        return found;
      } catch {
        return new Set<string>();
      } finally {
        release();
        sharedBatches.delete(key);
      }
    })();
    sharedBatches.set(key, promise);
    return promise;
  }

  async function refetch(id: string, messageIds?: readonly string[]): Promise<void> {
    const ids = messageIds ? [...messageIds] : candidates(id);
    const batches: Promise<unknown>[] = [];
    for (let i = 0; i < ids.length; i += MEDIA_BATCH_SIZE)
      batches.push(runBatch(id, ids.slice(i, i + MEDIA_BATCH_SIZE), false));
    await Promise.all(batches);
  }

  function schedule(id: string): void {
    const existing = timers.get(id);
    if (existing !== undefined) clock.clearTimeout(existing);
    timers.set(
      id,
      clock.setTimeout(() => {
        timers.delete(id);
        void refetch(id);
      }, MEDIA_DEBOUNCE_MS),
    );
  }

  const withinWindow = (times: number[]) => times.filter((time) => clock.now() - time < MEDIA_ERROR_COOLDOWN_MS);

  return {
    retryMessageMedia(id, messageId) {
      const message = findMessage(id, messageId);
      const image = message ? messageImage(message) : null;
      const mediaId = mediaIdOf(image);
      if (!image || !mediaId || !('state' in image) || image.state !== 'ready') return Promise.resolve(false);
      const sharedKey = `${id}|${messageId}`;
      const shared = sharedRetries.get(sharedKey);
      if (shared) return shared;
      const identity = `${id}|${mediaId}|${revisionOf(image)}`;
      const attempts = withinWindow(identityAttempts.get(identity) ?? []);
      const visits = visitCounts.get(`${id}|${mediaId}`) ?? 0;
      retryBatchTimes = withinWindow(retryBatchTimes);
      if (
        attempts.length >= RETRIES_PER_IDENTITY ||
        visits >= MEDIA_ERROR_VISIT_LIMIT ||
        retryBatchTimes.length >= MEDIA_ERROR_BATCH_LIMIT
      ) {
        return Promise.resolve(false);
      }
      identityAttempts.set(identity, [...attempts, clock.now()]);
      visitCounts.set(`${id}|${mediaId}`, visits + 1);
      const promise = new Promise<boolean>((resolve) => {
        const waiting = waitingRetries.get(id) ?? new Set();
        waitingRetries.set(id, waiting);
        waiting.add(resolve);
        void runBatch(id, [messageId], true).then((found) => {
          waiting.delete(resolve);
          resolve(found.has(messageId));
        });
      }).finally(() => sharedRetries.delete(sharedKey));
      sharedRetries.set(sharedKey, promise);
      return promise;
    },

    scheduleMessageMediaRefetch(id, payload) {
      const current = imageFor(id, payload.messageId);
      if (
        current &&
        mediaIdOf(current) === payload.mediaChanged.mediaId &&
        revisionOf(current) >= payload.mediaChanged.mediaRevision
      ) {
        return;
      }
      const notes = notifications.get(id) ?? new Map();
      notes.set(payload.messageId, {
        mediaId: payload.mediaChanged.mediaId,
        revision: payload.mediaChanged.mediaRevision,
      });
      notifications.set(id, notes);
      schedule(id);
    },

    refreshPendingMessageMedia(id) {
      const ids = id ? [id] : Object.keys(cache.getState().byConversation);
      for (const conversationId of ids) if (candidates(conversationId).length > 0) schedule(conversationId);
    },

    refetchMessageMedia: refetch,

    isMessageMediaRetryExhausted: (id, mediaId) =>
      (visitCounts.get(`${id}|${mediaId}`) ?? 0) >= MEDIA_ERROR_VISIT_LIMIT,

    resetMessageMediaRetrySession(id) {
      for (const key of [...visitCounts.keys()]) if (key.startsWith(`${id}|`)) visitCounts.delete(key);
    },

    cachedMessageMedia(id) {
      const current = cacheOf(id);
      if (!current) return new Map();
      let index = mediaIndexes.get(current);
      if (!index) {
        index = new Map();
        for (const message of allMessages(current)) {
          const image = messageImage(message);
          if (image) index.set(message.messageId, image);
        }
        mediaIndexes.set(current, index);
      }
      return index;
    },

    forgetConversation(id) {
      notifications.delete(id);
      const timer = timers.get(id);
      if (timer !== undefined) clock.clearTimeout(timer);
      timers.delete(id);
      for (const resolve of waitingRetries.get(id) ?? []) resolve(false);
      waitingRetries.delete(id);
    },

    reset() {
      session += 1;
      for (const timer of timers.values()) clock.clearTimeout(timer);
      timers.clear();
      notifications.clear();
      identityAttempts.clear();
      visitCounts.clear();
      retryBatchTimes = [];
      for (const waiting of waitingRetries.values()) for (const resolve of waiting) resolve(false);
      waitingRetries.clear();
      sharedBatches.clear();
      sharedRetries.clear();
    },
  };
}
