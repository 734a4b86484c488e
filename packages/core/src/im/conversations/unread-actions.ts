import type { IslandListStore } from '../../islands/island-list-store.ts';
import { collectUnreadConversationIds, withConversationRead } from './conversation-order.ts';
import type { ConversationsStore } from './conversations-store.ts';

export const MAX_SAFE_READ_SEQ = Number.MAX_SAFE_INTEGER;
const MARK_ALL_WORKERS = 4;

export type NotificationConversationType = 'GROUP' | 'DIRECT_AI' | 'BIG_OCTOPUS';

export interface UnreadActions {
  /** Sets the conversation's unread count to 0 in the island list and the conversation store at once. */
  optimisticMarkRead(conversationId: string): void;
  clearConversationNotifications(conversationId: string, type: NotificationConversationType): void;
  markAllConversationsRead(): Promise<{ total: number; failed: number }>;
}

export function createUnreadActions(deps: {
  islands: IslandListStore;
  conversations: ConversationsStore;
  listParticipants(conversationId: string): Promise<{ myParticipantId: string }>;
  markRead(conversationId: string, body: { participantId: string; readSeq: number }): Promise<void>;
  /** The badge re-sync after a clear; nothing to do on the desktop unless given. */
  resyncBadge?(): void;
}): UnreadActions {
  function optimisticMarkRead(conversationId: string): void {
    const islands = deps.islands.getState();
    const groups = islands.groups ? withConversationRead(islands.groups, conversationId) : null;
    if (groups) deps.islands.setState({ groups });
    const conversations = deps.conversations.getState();
    const active = withConversationRead(conversations.groups, conversationId);
    const archived = withConversationRead(conversations.archivedGroups, conversationId);
    if (active || archived) {
      deps.conversations.setState({
        groups: active ?? conversations.groups,
        archivedGroups: archived ?? conversations.archivedGroups,
      });
    }
  }

  function clearConversationNotifications(conversationId: string, type: NotificationConversationType): void {
    if (type !== 'BIG_OCTOPUS') optimisticMarkRead(conversationId);
    deps.resyncBadge?.();
  }

  return {
    optimisticMarkRead,
    clearConversationNotifications,
    async markAllConversationsRead() {
      const state = deps.conversations.getState();
      const targets = collectUnreadConversationIds([...state.groups, ...state.archivedGroups]);
      if (targets.length === 0) return { total: 0, failed: 0 };
      for (const target of targets) clearConversationNotifications(target.conversationId, target.conversationType);
      let failed = 0;
      let next = 0;
      const worker = async () => {
        while (next < targets.length) {
          const target = targets[next++]!;
          try {
            const { myParticipantId } = await deps.listParticipants(target.conversationId);
            // the largest safe integer: the server clamps it to the conversation's last message
            await deps.markRead(target.conversationId, { participantId: myParticipantId, readSeq: MAX_SAFE_READ_SEQ });
          } catch {
            failed += 1;
          }
        }
      };
      await Promise.all(Array.from({ length: Math.min(MARK_ALL_WORKERS, targets.length) }, worker));
      await deps.conversations.getState().syncLatest();
      return { total: targets.length, failed };
    },
  };
}
