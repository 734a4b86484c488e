import type { ImParticipantItem } from '@lurq/schemas';
import { useEffect } from 'react';
import { useStore } from 'zustand';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';

const NONE: readonly ImParticipantItem[] = [];

/** The conversation's participants from the message cache, fetched once when the cache has none. */
export function useConversationParticipants(conversationId: string) {
  const messaging = useMessaging();
  const known = useStore(messaging.cache, (s) => s.participantsByConversation[conversationId]);
  useEffect(() => {
    if (!known) void messaging.participants.fetchConversationParticipants(conversationId).catch(() => undefined);
    // once per conversation: a failure leaves the names unknown rather than retrying in a loop
  }, [messaging, conversationId]); // eslint-disable-line react-hooks/exhaustive-deps
  return { participants: known?.participants ?? NONE, myParticipantId: known?.myParticipantId ?? null };
}
