import type { ImParticipantItem } from '@lurq/schemas';
import type { ChatRole } from './chat-row-types';

type Translate = (key: string, values?: Record<string, unknown>) => string;

const byIdMemo = new WeakMap<readonly ImParticipantItem[], ReadonlyMap<string, ImParticipantItem>>();

/** Participants by id, built once per participants list. */
export function participantsById(participants: readonly ImParticipantItem[]): ReadonlyMap<string, ImParticipantItem> {
  let map = byIdMemo.get(participants);
  if (!map) {
    map = new Map(participants.map((participant) => [participant.participantId, participant]));
    byIdMemo.set(participants, map);
  }
  return map;
}

/** The name a row and a mention show for a sender. */
export function senderName(participant: ImParticipantItem | undefined, t: Translate): string {
  if (!participant) return t('chat.memberFallback');
  const name = participant.displayName?.trim();
  switch (participant.participantType) {
    case 'AI_AGENT':
      return name || t('group.mascotName');
    case 'SYSTEM':
      return t('chat.systemFallback');
    default:
      return name || participant.personNo?.trim() || t('chat.memberFallback');
  }
}

export function senderRole(
  senderId: string | null | undefined,
  participant: ImParticipantItem | undefined,
  myParticipantId: string | null,
): ChatRole {
  if (senderId && senderId === myParticipantId) return 'me';
  return participant?.participantType === 'AI_AGENT' ? 'ai' : 'them';
}
