/** An island's private chat with its octopus, as far as the desktop alerts read it. */
export interface AlertDirectAi {
  conversationId: string;
  unreadCount: number;
  lastMessagePreview: string | null;
  lastMessageAt: string | null;
}

/** An island of the conversation store, as far as the desktop alerts read it. */
export interface AlertIsland {
  conversationId: string;
  displayName: string;
  unreadCount: number;
  lastMessagePreview: string | null;
  lastMessageAt: string | null;
  notificationSettings?: { version: number } | undefined;
  directAi: AlertDirectAi | null;
}

/** Whether the island's group conversation is muted now (its notification settings say so). */
export type IsGroupMuted<I extends AlertIsland = AlertIsland> = (island: I) => boolean;

/** Unread count by conversation id: every group conversation and every private AI chat. */
export type UnreadCounts = ReadonlyMap<string, number>;

export interface UnreadIncrease {
  conversationId: string;
  /** The island's name; null for a private AI chat. */
  groupDisplayName: string | null;
  preview: string | null;
}

export type AlertConversationType = 'GROUP' | 'DIRECT_AI' | 'BIG_OCTOPUS';

export interface ConversationRoute {
  conversationId: string;
  conversationType: AlertConversationType;
}

/** A count as the badge draws it: "99+" above 99. */
export function formatBadgeLabel(count: number): string {
  return count > 99 ? '99+' : String(count);
}

/** A count as a list badge shows it: nothing at 0 or below, "..." above 99. */
export function unreadBadgeLabel(count: number): string | null {
  if (!(count > 0)) return null;
  return count > 99 ? '...' : String(count);
}

const nonNegative = (count: number) => (Number.isFinite(count) && count > 0 ? count : 0);

/** What the taskbar counts: unmuted groups, every private AI chat (muted or not) and the AI agent's chat. */
export function computeTotalUnread<I extends AlertIsland>(
  islands: readonly I[],
  agentUnread: number,
  isMuted: IsGroupMuted<I>,
): number {
  let total = nonNegative(agentUnread);
  for (const island of islands) {
    if (!isMuted(island)) total += nonNegative(island.unreadCount);
    if (island.directAi) total += nonNegative(island.directAi.unreadCount);
  }
  return total;
}

export function snapshotUnread(islands: readonly AlertIsland[]): UnreadCounts {
  const snapshot = new Map<string, number>();
  for (const island of islands) {
    snapshot.set(island.conversationId, island.unreadCount);
    if (island.directAi) snapshot.set(island.directAi.conversationId, island.directAi.unreadCount);
  }
  return snapshot;
}

/**
 * The conversations whose unread count rose since `previous`: unmuted groups whose settings change is not still
 * pending (they would alert for messages the user already knew of), and private AI chats whatever their island's
 * settings. A conversation missing before counts from 0.
 */
export function collectUnreadIncreases<I extends AlertIsland>(
  previous: UnreadCounts,
  islands: readonly I[],
  baselinePending: Readonly<Record<string, unknown>>,
  isMuted: IsGroupMuted<I>,
): UnreadIncrease[] {
  const increases: UnreadIncrease[] = [];
  for (const island of islands) {
    const pending = Object.hasOwn(baselinePending, island.conversationId);
    if (!pending && !isMuted(island) && island.unreadCount > (previous.get(island.conversationId) ?? 0)) {
      increases.push({
        conversationId: island.conversationId,
        groupDisplayName: island.displayName,
        preview: island.lastMessagePreview,
      });
    }
    const direct = island.directAi;
    if (direct && direct.unreadCount > (previous.get(direct.conversationId) ?? 0)) {
      increases.push({
        conversationId: direct.conversationId,
        groupDisplayName: null,
        preview: direct.lastMessagePreview,
      });
    }
  }
  return increases;
}

export function toastRouteOf(increase: UnreadIncrease): ConversationRoute {
  return {
    conversationId: increase.conversationId,
    conversationType: increase.groupDisplayName === null ? 'DIRECT_AI' : 'GROUP',
  };
}
