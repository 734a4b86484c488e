import type { ImParticipantList } from '@lurq/schemas';
import type { IslandListStore } from '../../islands/island-list-store.ts';
import type { RealtimeClock } from '../../realtime/clock.ts';
import { ownershipIn } from '../../islands/island-checks.ts';
import type { ConversationAccessStore } from './conversation-access.ts';
import type { ConversationParticipants, MessageCacheStore } from './message-cache-store.ts';

const DIRTY_REFETCH_GAP_MS = 5000;

export interface ParticipantsLoader {
  fetchConversationParticipants(conversationId: string): Promise<ConversationParticipants>;
  refreshOpenIslandParticipants(): void;
  reset(): void;
}

export function createParticipantsLoader(deps: {
  listParticipants(conversationId: string): Promise<ImParticipantList>;
  cache: MessageCacheStore;
  access: ConversationAccessStore;
  islands: IslandListStore;
  clock: RealtimeClock;
}): ParticipantsLoader {
  const running = new Map<string, Promise<ConversationParticipants>>();
  const dirty = new Set<string>();
  const lastStart = new Map<string, number>();

  function load(id: string): Promise<ConversationParticipants> {
    const existing = running.get(id);
    if (existing) {
      dirty.add(id);
      return existing;
    }
    const epoch = deps.cache.getState().epoch;
    const generation = deps.cache.getState().getGeneration(id);
    lastStart.set(id, deps.clock.now());
    dirty.delete(id);
    const promise = deps.access
      .getState()
      .readConversation(id, () => deps.listParticipants(id))
      .then((answer) => {
        const state = deps.cache.getState();
        const current =
          state.epoch === epoch &&
          (state.getGeneration(id) === generation || (deps.cache.isConversationOpen(id) && !!state.byConversation[id]));
        const result = { participants: answer.participants, myParticipantId: answer.myParticipantId };
        if (current) state.seedParticipants(id, answer.participants, answer.myParticipantId);
        return result;
      })
      .finally(() => {
        running.delete(id);
        if (dirty.has(id) && deps.cache.isConversationOpen(id)) {
          const wait = Math.max(0, DIRTY_REFETCH_GAP_MS - (deps.clock.now() - (lastStart.get(id) ?? 0)));
          deps.clock.setTimeout(() => {
            if (dirty.has(id) && deps.cache.isConversationOpen(id) && !running.has(id))
              void load(id).catch(() => undefined);
          }, wait);
        }
      });
    running.set(id, promise);
    return promise;
  }

  return {
    fetchConversationParticipants: load,
    refreshOpenIslandParticipants() {
      const islands = deps.islands.getState();
      for (const id of deps.cache.openConversationIds()) {
        const kind = ownershipIn(islands, id).kind;
        if (kind !== 'ordinary' && kind !== 'listed') continue;
        dirty.add(id);
        if (!running.has(id)) void load(id).catch(() => undefined);
      }
    },
    reset() {
      running.clear();
      dirty.clear();
      lastStart.clear();
    },
  };
}
