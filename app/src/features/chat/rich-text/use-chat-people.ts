import type { ImParticipantItem } from '@lurq/schemas';
import { useMemo } from 'react';
import { useStore } from 'zustand';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';

const NONE: readonly ImParticipantItem[] = [];

export interface ChatPeople {
  myParticipantId: string | null;
  /** The display names of the chat's people and AI, for mentions. */
  mentionLabels: readonly string[];
  nameOf(participantId: string): string | null;
}

/** Who is in a conversation, as the message cache knows it (no load of its own: the chat screen loads it). */
export function useChatPeople(conversationId: string | undefined): ChatPeople {
  const entry = useStore(useMessaging().cache, (s) =>
    conversationId ? s.participantsByConversation[conversationId] : undefined,
  );
  const participants = entry?.participants ?? NONE;
  const myParticipantId = entry?.myParticipantId ?? null;
  return useMemo(() => {
    const names = new Map(participants.map((p) => [p.participantId, p.displayName?.trim() || null]));
    return {
      myParticipantId,
      mentionLabels: [...new Set([...names.values()].filter((n): n is string => !!n))],
      nameOf: (id) => names.get(id) ?? null,
    };
  }, [participants, myParticipantId]);
}
