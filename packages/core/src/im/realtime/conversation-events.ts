import type { ConversationEvent, ConversationEventBus } from '../chat/chat-deps.ts';

/** Hands "im.outbox" events of a conversation to the chats that have it open. */
export function createConversationEventBus(): ConversationEventBus & {
  emit(conversationId: string, event: ConversationEvent): void;
} {
  const listeners = new Map<string, Set<(event: ConversationEvent) => void>>();
  return {
    subscribe(conversationId, listener) {
      const set = listeners.get(conversationId) ?? new Set();
      set.add(listener);
      listeners.set(conversationId, set);
      return () => {
        set.delete(listener);
        if (set.size === 0) listeners.delete(conversationId);
      };
    },
    emit(conversationId, event) {
      for (const listener of [...(listeners.get(conversationId) ?? [])]) {
        try {
          listener(event);
        } catch {
          // one chat's failure must not stop the event reaching the others
        }
      }
    },
  };
}
