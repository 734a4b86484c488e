import { renderingCapabilitiesChanged } from '../../islands/island-capabilities.ts';
import type { IslandCardsUpdate, IslandListStore } from '../../islands/island-list-store.ts';
import type { MessageCacheStore } from './message-cache-store.ts';

export interface IslandMessageChanges {
  applyIslandMessageChanges(update: IslandCardsUpdate): void;
  /** Registers the handling on the island list; returns the unsubscribe. */
  subscribeIslandMessageChanges(): () => void;
  /** An open chat hears here that its cache was marked for a cold pull by a capability change. */
  subscribeConversationColdPull(conversationId: string, listener: () => void): () => void;
}

/** Cached messages render by the island's capabilities: a change re-pulls open chats and evicts closed ones. */
export function createIslandMessageChanges(deps: {
  cache: MessageCacheStore;
  islands: IslandListStore;
}): IslandMessageChanges {
  const listeners = new Map<string, Set<() => void>>();

  function applyIslandMessageChanges(update: IslandCardsUpdate): void {
    const aliases = deps.islands.getState().ownership;
    for (const change of update.changedCapabilities) {
      if (!renderingCapabilitiesChanged(change.previous.capabilities, change.current.capabilities)) continue;
      const ids = new Set<string>();
      for (const island of [change.previous, change.current]) {
        ids.add(island.conversationId);
        if (island.directAi) ids.add(island.directAi.conversationId);
      }
      for (const [conversationId, spaceNo] of Object.entries(aliases))
        if (spaceNo === change.spaceNo) ids.add(conversationId);
      for (const id of ids) {
        if (deps.cache.isConversationOpen(id)) {
          deps.cache.getState().markNeedsColdPull(id);
          for (const listener of [...(listeners.get(id) ?? [])]) listener();
        } else {
          deps.cache.getState().evictConversation(id);
        }
      }
    }
  }

  return {
    applyIslandMessageChanges,
    subscribeIslandMessageChanges: () => deps.islands.getState().subscribeIslandCardsUpdated(applyIslandMessageChanges),
    subscribeConversationColdPull(id, listener) {
      const set = listeners.get(id) ?? new Set();
      set.add(listener);
      listeners.set(id, set);
      return () => {
        set.delete(listener);
        if (set.size === 0) listeners.delete(id);
      };
    },
  };
}
