import { displayMessages } from '@lurq/core';
import type { ImMessage, ImReaction } from '@lurq/schemas';
import type { ReactNode } from 'react';
import { useStore } from 'zustand';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';

export const ME = 'p-me';

export function textMessage(seq: number, text: string, extra: Partial<ImMessage> = {}): ImMessage {
  return {
    messageId: `m${seq}`,
    conversationId: 'c1',
    conversationSeq: seq,
    senderParticipantId: 'p-other',
    messageType: 'TEXT',
    displayStatus: 'NORMAL',
    displayPayload: { text },
    displayTextPreview: text,
    serverReceivedAt: new Date(Date.now() - 10_000).toISOString(),
    ...extra,
  };
}

export function reaction(id: string, participants: { participantId: string; displayName: string }[]): ImReaction {
  return {
    reactionTypeId: id,
    count: participants.length,
    emoji: id === 'heart' ? '❤️' : null,
    labelUs: id === 'heart' ? 'Heart' : 'Smile',
    participants,
  };
}

/** Renders the children with the conversation "c1" as the cache has it now. */
export function WithMessages({ children }: { children: (messages: readonly ImMessage[]) => ReactNode }) {
  const cache = useStore(useMessaging().cache, (s) => s.byConversation.c1);
  return <>{children(displayMessages(cache))}</>;
}
