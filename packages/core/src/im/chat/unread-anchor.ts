import type { ImMessage } from '@lurq/schemas';
import type { IslandSummary } from '../../islands/island-summary.ts';
import { UNREAD_JUMP_MIN } from './chat-backoff.ts';

export const shouldShowUnreadJump = (count: number): boolean => count >= UNREAD_JUMP_MIN;

/** The unread count and newest sequence of a group or private AI chat in the island list. */
export function findConversationUnread(
  islands: readonly IslandSummary[] | null | undefined,
  conversationId: string,
): { count: number; newestSeq: number | null } {
  for (const island of islands ?? []) {
    if (island.conversationId === conversationId)
      return { count: island.unreadCount, newestSeq: island.lastMessageSeq };
    if (island.directAi?.conversationId === conversationId) {
      return { count: island.directAi.unreadCount, newestSeq: island.directAi.lastMessageSeq };
    }
  }
  return { count: 0, newestSeq: null };
}

/**
 * The first unread message: walking back from the newest (ignoring what lies above the list's newest sequence),
 * counting messages that are not mine, not system events, not recalled and not from a system participant.
 */
export function resolveFirstUnreadSeq(
  messages: readonly ImMessage[],
  unreadCount: number,
  options: { myParticipantId: string | null; newestSeq: number | null; systemParticipantIds?: ReadonlySet<string> },
): number | null {
  if (unreadCount <= 0) return null;
  let counted = 0;
  for (let i = messages.length - 1; i >= 0; i -= 1) {
    const message = messages[i]!;
    if (options.newestSeq !== null && message.conversationSeq > options.newestSeq) continue;
    const counts =
      message.senderParticipantId !== options.myParticipantId &&
      message.messageType !== 'SYSTEM_EVENT' &&
      message.displayStatus !== 'RECALLED' &&
      !(message.senderParticipantId && options.systemParticipantIds?.has(message.senderParticipantId));
    if (!counts) continue;
    counted += 1;
    if (counted === unreadCount) return message.conversationSeq;
  }
  return null;
}
