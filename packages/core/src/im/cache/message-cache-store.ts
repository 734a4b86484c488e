import type { ImMessage, ImParticipantItem } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { emptyConversationCache, type ConversationCache, type VersionRecord } from './cache-types.ts';
import { indexBySeq, maxSeq, mergeMessages } from './merge.ts';
import { quoteFromProjection } from './projection.ts';
import { markListRecorded, reconcileMessages, type MediaUpdate } from './reconcile.ts';
import { trimConversation } from './trim.ts';

export interface ConversationParticipants {
  participants: ImParticipantItem[];
  myParticipantId: string;
}

export interface MessageCacheState {
  byConversation: Readonly<Record<string, ConversationCache>>;
  participantsByConversation: Readonly<Record<string, ConversationParticipants>>;
  epoch: number;
  generations: Readonly<Record<string, number>>;
  readingIntents: Readonly<Record<string, number>>;

  seed(id: string, items: readonly ImMessage[], hasMoreOlder: boolean): void;
  replaceLatest(id: string, items: readonly ImMessage[], hasMoreOlder: boolean, keepDetached?: boolean): void;
  mergeDelta(id: string, items: readonly ImMessage[]): void;
  advanceSyncedSeq(id: string, seq: number): void;
  setOlder(id: string, items: readonly ImMessage[]): void;
  appendOlder(id: string, items: readonly ImMessage[], hasMoreOlder?: boolean): void;
  extendOlder(id: string, items: readonly ImMessage[], hasMoreOlder: boolean): void;
  mergeMessage(id: string, message: ImMessage): void;
  mergeReactions(id: string, message: ImMessage): void;
  mergeMedia(id: string, updates: readonly MediaUpdate[]): void;
  removeMessages(id: string, messageIds: readonly string[]): void;
  clearConversation(id: string): void;
  setMessagesHidden(id: string, messageIds: readonly string[], hidden: boolean): void;
  enterDetached(
    id: string,
    items: readonly ImMessage[],
    hasMoreBefore: boolean,
    hasMoreAfter: boolean,
    anchorSeq: number,
  ): void;
  appendDetachedOlder(id: string, items: readonly ImMessage[], hasMoreBefore: boolean): void;
  appendDetachedNewer(id: string, items: readonly ImMessage[], hasMoreAfter: boolean): void;
  exitDetached(id: string): void;
  mergeDetachedIntoLatest(id: string): void;
  invalidateReads(id: string): number;
  markNeedsColdPull(id: string): void;
  evictConversation(id: string): void;
  getGeneration(id: string): number;
  getReadingIntent(id: string): number;
  advanceReadingIntent(id: string): number;
  releaseReading(id: string): void;
  seedParticipants(id: string, participants: ImParticipantItem[], myParticipantId: string): void;
  reset(): void;
}

export interface OpenRegistry {
  /** Marks the conversation open until the returned release runs (reference counted; a release runs once). */
  markConversationOpen(id: string): () => void;
  isConversationOpen(id: string): boolean;
  openConversationIds(): string[];
}

export type MessageCacheStore = StoreApi<MessageCacheState> &
  OpenRegistry & {
    /** Runs on every reset (account change), for the view caches that live beside the store. */
    onReset(listener: () => void): () => void;
  };

function inList(list: readonly ImMessage[], message: ImMessage): boolean {
  return list.length > 0 && indexBySeq(list, message.conversationSeq, message.messageId) >= 0;
}

/** The accepted items that belong in the latest window: not held by older pages or a detached window. */
function placeIntoLatest(cache: ConversationCache, accepted: readonly ImMessage[]): ImMessage[] {
  const lowest = cache.hasMoreOlder ? (cache.messages[0]?.conversationSeq ?? null) : null;
  const fresh = accepted.filter(
    (message) =>
      !inList(cache.olderMessages, message) &&
      !(cache.detached && inList(cache.detached.messages, message)) &&
      // an edit of history that is not loaded must not punch a lone message into the window
      (lowest === null || message.conversationSeq >= lowest || inList(cache.messages, message)),
  );
  return mergeMessages(cache.messages, fresh);
}

export function createMessageCacheStore(): MessageCacheStore {
  let sequence = 1;
  const next = () => (sequence += 1);
  const openCounts = new Map<string, number>();
  const resetListeners = new Set<() => void>();
  const isOpen = (id: string) => (openCounts.get(id) ?? 0) > 0;

  const store = createStore<MessageCacheState>()((set, get) => {
    const cacheOf = (id: string) => get().byConversation[id] ?? emptyConversationCache();
    const put = (id: string, cache: ConversationCache, trim = true) => {
      const kept = trim && !isOpen(id) ? trimConversation(cache) : cache;
      markListRecorded(kept.messages);
      markListRecorded(kept.olderMessages);
      if (kept.detached) markListRecorded(kept.detached.messages);
      set({ byConversation: { ...get().byConversation, [id]: kept } });
    };
    const bump = (key: 'generations' | 'readingIntents', id: string) => {
      const value = next();
      set({ [key]: { ...get()[key], [id]: value } } as Pick<MessageCacheState, typeof key>);
      return value;
    };
    const reconcileInto = (id: string, items: readonly ImMessage[]) => reconcileMessages(cacheOf(id), items);

    return {
      byConversation: {},
      participantsByConversation: {},
      epoch: sequence,
      generations: {},
      readingIntents: {},

      seed(id, items, hasMoreOlder) {
        const { cache, accepted } = reconcileInto(id, items);
        put(id, {
          ...cache,
          messages: mergeMessages([], accepted),
          olderMessages: [],
          detached: null,
          needsColdPull: false,
          syncedSeq: maxSeq(items),
          hasMoreOlder,
        });
      },

      replaceLatest(id, items, hasMoreOlder, keepDetached = false) {
        const { cache, accepted } = reconcileInto(id, items);
        const top = maxSeq(items);
        const above = cache.messages.filter((message) => message.conversationSeq > top);
        put(
          id,
          {
            ...cache,
            messages: mergeMessages(above, accepted),
            olderMessages: [],
            detached: keepDetached ? cache.detached : null,
            syncedSeq: top,
            needsColdPull: false,
            hasMoreOlder,
          },
          false,
        );
      },

      mergeDelta(id, items) {
        const { cache, accepted } = reconcileInto(id, items);
        put(id, { ...cache, messages: placeIntoLatest(cache, accepted) });
      },

      advanceSyncedSeq(id, seq) {
        const cache = get().byConversation[id];
        if (!cache || (cache.syncedSeq !== null && seq <= cache.syncedSeq)) return;
        put(id, { ...cache, syncedSeq: seq });
      },

      setOlder(id, items) {
        const current = cacheOf(id);
        if (items.length === 0 && current.olderMessages.length === 0) return;
        const { cache, accepted } = reconcileInto(id, items);
        put(id, { ...cache, olderMessages: mergeMessages([], accepted) }, false);
      },

      appendOlder(id, items, hasMoreOlder) {
        const { cache, accepted } = reconcileInto(id, items);
        const olderMessages = mergeMessages(
          cache.olderMessages,
          accepted.filter((m) => !inList(cache.messages, m)),
        );
        put(id, { ...cache, olderMessages, hasMoreOlder: hasMoreOlder ?? cache.hasMoreOlder }, false);
      },

      extendOlder(id, items, hasMoreOlder) {
        const { cache, accepted } = reconcileInto(id, items);
        put(id, { ...cache, messages: mergeMessages(cache.messages, accepted), hasMoreOlder }, false);
      },

      mergeMessage(id, message) {
        get().mergeDelta(id, [message]);
      },

      mergeReactions(id, message) {
        const current = get().byConversation[id];
        if (!current) return;
        put(id, reconcileMessages(current, [], [], [message]).cache, false);
      },

      mergeMedia(id, updates) {
        const current = get().byConversation[id];
        if (!current || updates.length === 0) return;
        put(id, reconcileMessages(current, [], updates).cache, false);
      },

      removeMessages(id, messageIds) {
        const current = get().byConversation[id];
        if (!current || messageIds.length === 0) return;
        const ids = new Set(messageIds);
        const changes = new Map<string, VersionRecord>();
        for (const messageId of ids) {
          const old = current.targetVersions.get(messageId);
          changes.set(messageId, {
            ...old,
            terminal: true,
            removed: true,
            projection: { messageId, quoteState: 'UNAVAILABLE', sourceDisplayStatus: 'DELETED' },
          });
        }
        const rewrite = (list: ImMessage[]) => {
          let changed = false;
          const out: ImMessage[] = [];
          for (const message of list) {
            if (ids.has(message.messageId)) {
              changed = true;
              continue;
            }
            const quote = message.quotedMessage;
            const projection = quote ? changes.get(quote.messageId)?.projection : undefined;
            if (quote && projection) {
              changed = true;
              out.push({ ...message, quotedMessage: quoteFromProjection(quote, projection) });
            } else {
              out.push(message);
            }
          }
          return changed ? out : list;
        };
        const detached = current.detached
          ? { ...current.detached, messages: rewrite(current.detached.messages) }
          : null;
        put(
          id,
          {
            ...current,
            messages: rewrite(current.messages),
            olderMessages: rewrite(current.olderMessages),
            detached,
            targetVersions: current.targetVersions.withChanges(changes),
          },
          false,
        );
      },

      clearConversation(id) {
        bump('generations', id);
        const current = get().byConversation[id];
        if (!current) return;
        put(
          id,
          {
            ...emptyConversationCache(),
            targetVersions: current.targetVersions,
            quotedBy: current.quotedBy,
            syncedSeq: current.syncedSeq,
          },
          false,
        );
      },

      setMessagesHidden(id, messageIds, hidden) {
        const current = get().byConversation[id];
        if (!current) return;
        const hiddenIds = new Set(current.hiddenMessageIds);
        for (const messageId of messageIds) {
          if (hidden) hiddenIds.add(messageId);
          else hiddenIds.delete(messageId);
        }
        put(id, { ...current, hiddenMessageIds: hiddenIds }, false);
      },

      enterDetached(id, items, hasMoreBefore, hasMoreAfter, anchorSeq) {
        const { cache, accepted } = reconcileInto(id, items);
        put(
          id,
          { ...cache, detached: { messages: mergeMessages([], accepted), hasMoreBefore, hasMoreAfter, anchorSeq } },
          false,
        );
      },

      appendDetachedOlder(id, items, hasMoreBefore) {
        const { cache, accepted } = reconcileInto(id, items);
        if (!cache.detached) return;
        const detached = {
          ...cache.detached,
          messages: mergeMessages(cache.detached.messages, accepted),
          hasMoreBefore,
        };
        put(id, { ...cache, detached }, false);
      },

      appendDetachedNewer(id, items, hasMoreAfter) {
        const { cache, accepted } = reconcileInto(id, items);
        if (!cache.detached) return;
        const detached = {
          ...cache.detached,
          messages: mergeMessages(cache.detached.messages, accepted),
          hasMoreAfter,
        };
        put(id, { ...cache, detached }, false);
      },

      exitDetached(id) {
        const current = get().byConversation[id];
        if (!current?.detached) return;
        put(id, { ...current, detached: null });
      },

      mergeDetachedIntoLatest(id) {
        const current = get().byConversation[id];
        if (!current?.detached) return;
        const detachedMessages = current.detached.messages.filter((message) => !inList(current.messages, message));
        put(
          id,
          {
            ...current,
            olderMessages: mergeMessages(current.olderMessages, detachedMessages),
            hasMoreOlder: current.detached.hasMoreBefore,
            detached: null,
          },
          false,
        );
      },

      invalidateReads: (id) => bump('generations', id),

      markNeedsColdPull(id) {
        bump('generations', id);
        const current = get().byConversation[id];
        if (current && !current.needsColdPull) put(id, { ...current, needsColdPull: true }, false);
      },

      evictConversation(id) {
        bump('generations', id);
        const byConversation = { ...get().byConversation };
        const participantsByConversation = { ...get().participantsByConversation };
        delete byConversation[id];
        delete participantsByConversation[id];
        set({ byConversation, participantsByConversation });
      },

      getGeneration: (id) => get().generations[id] ?? get().epoch,
      getReadingIntent: (id) => get().readingIntents[id] ?? get().epoch,
      advanceReadingIntent: (id) => bump('readingIntents', id),

      releaseReading(id) {
        if (isOpen(id)) return;
        bump('readingIntents', id);
        const current = get().byConversation[id];
        if (current) {
          const trimmed = trimConversation(current, true);
          if (trimmed !== current) {
            markListRecorded(trimmed.messages);
            set({ byConversation: { ...get().byConversation, [id]: trimmed } });
          }
        }
      },

      seedParticipants(id, participants, myParticipantId) {
        set({
          participantsByConversation: { ...get().participantsByConversation, [id]: { participants, myParticipantId } },
        });
      },

      reset() {
        set({ byConversation: {}, participantsByConversation: {}, epoch: next(), generations: {}, readingIntents: {} });
        for (const listener of [...resetListeners]) listener();
      },
    };
  });

  return Object.assign(store, {
    markConversationOpen(id: string) {
      openCounts.set(id, (openCounts.get(id) ?? 0) + 1);
      let released = false;
      return () => {
        if (released) return;
        released = true;
        const count = (openCounts.get(id) ?? 1) - 1;
        if (count > 0) openCounts.set(id, count);
        else openCounts.delete(id);
      };
    },
    isConversationOpen: isOpen,
    openConversationIds: () => [...openCounts.keys()],
    onReset(listener: () => void) {
      resetListeners.add(listener);
      return () => void resetListeners.delete(listener);
    },
  });
}
