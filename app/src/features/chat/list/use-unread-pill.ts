import { findConversationUnread, shouldShowUnreadJump, type MessagingServices } from '@lurq/core';
import type { ImParticipantItem } from '@lurq/schemas';
import { useEffect, useRef } from 'react';
import { useLatest } from '../../../ui/hooks/use-latest';
import type { ChatListStore } from './chat-list-store';
import { resolveUnreadJumpAnchor } from './unread-jump';

const timers = {
  setTimeout: (run: () => void, ms: number) => window.setTimeout(run, ms),
  clearTimeout: (handle: unknown) => window.clearTimeout(handle as number),
};

/**
 * Once per chat, when it first becomes ready: the unread count the list recorded when it opened the chat
 * (else the island list's), and from 10 up the pill that lands on the first of them.
 */
export function useUnreadPill(input: {
  store: ChatListStore;
  conversationId: string;
  enabled: boolean;
  ready: boolean;
  messaging: MessagingServices;
  myParticipantId: string | null;
  participants: readonly ImParticipantItem[];
  loadOlder(): Promise<boolean>;
}): void {
  const { store, conversationId, enabled, ready, messaging } = input;
  const resolved = useRef(false);
  const latest = useLatest(input);

  useEffect(() => {
    if (!ready || !enabled || resolved.current) return undefined;
    resolved.current = true;
    let current = true;
    const conversations = messaging.conversations.getState();
    const unread =
      conversations.consumeUnreadSnapshot(conversationId) ??
      findConversationUnread(conversations.groups, conversationId);
    if (!shouldShowUnreadJump(unread.count)) return undefined;
    const cache = {
      get: () => messaging.cache.getState().byConversation[conversationId],
      subscribe: (listener: () => void) => messaging.cache.subscribe(listener),
    };
    void resolveUnreadJumpAnchor({
      cache,
      count: unread.count,
      newestSeq: unread.newestSeq,
      myParticipantId: latest.current.myParticipantId,
      systemParticipantIds: new Set(
        latest.current.participants
          .filter((participant) => participant.participantType === 'SYSTEM')
          .map((participant) => participant.participantId),
      ),
      loadOlder: () => latest.current.loadOlder(),
      timers,
    }).then((seq) => {
      if (!current || seq === null || cache.get()?.detached) return;
      store.setState({ unreadPill: { count: unread.count, seq } });
    });
    return () => {
      current = false;
    };
  }, [ready, enabled, conversationId, messaging, store, latest]);
}
