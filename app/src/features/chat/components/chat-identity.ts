import type { IslandSummary } from '@lurq/core';
import type { ImParticipantItem } from '@lurq/schemas';

type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface ChatIdentity {
  title: string;
  avatar: string | null;
  /** The octopus's name, for the private banner and the empty list. */
  aiName: string;
}

/** What the header shows: the island's name for a group, the octopus's for its private chat. */
export function chatIdentity(
  kind: 'group' | 'dm',
  island: IslandSummary | undefined,
  participants: readonly ImParticipantItem[],
  t: Translate,
): ChatIdentity {
  const aiMember = island?.members.find((member) => member.participantType === 'AI_AGENT');
  const aiParticipant = participants.find((participant) => participant.participantType === 'AI_AGENT');
  const aiName = aiMember?.displayName?.trim() || aiParticipant?.displayName?.trim() || t('conversations.dmTitle');
  if (kind === 'dm') {
    return { title: aiName, avatar: aiMember?.avatar ?? aiParticipant?.avatar ?? null, aiName };
  }
  return { title: island?.displayName?.trim() || t('chat.groupTitle'), avatar: null, aiName };
}

/** The partner of a two-person island has left: matched, one person left, nothing happening. */
export function partnerLeft(island: IslandSummary | undefined, participants: readonly ImParticipantItem[]): boolean {
  if (island?.status !== 'MATCHED') return false;
  return participants.filter((participant) => participant.participantType === 'USER').length === 1;
}

/** The island of a conversation, by its group chat or its private chat with the octopus. */
export function findIsland(islands: readonly IslandSummary[], conversationId: string): IslandSummary | undefined {
  return islands.find(
    (island) => island.conversationId === conversationId || island.directAi?.conversationId === conversationId,
  );
}
