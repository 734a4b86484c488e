import type { IslandSummary } from '../../islands/island-summary.ts';

/** Activity of an island: its newest server time or my own last send from this client. */
export function islandActivity(
  island: IslandSummary,
  localBumps: Readonly<Record<string, number>>,
  parseTime: (text: string | null | undefined) => number,
): number {
  const valid = (value: number) => (Number.isFinite(value) ? value : 0);
  const times = [
    valid(parseTime(island.lastMessageAt)),
    valid(parseTime(island.directAi?.lastMessageAt)),
    valid(parseTime(island.createdAt)),
    localBumps[island.conversationId] ?? 0,
  ];
  if (island.directAi) times.push(localBumps[island.directAi.conversationId] ?? 0);
  return Math.max(...times);
}

/** Pinned islands first, then by activity, newest first; equal keys keep the list order. Archived ones follow. */
export function orderIslands(
  groups: readonly IslandSummary[],
  archivedGroups: readonly IslandSummary[],
  pinned: Readonly<Record<string, boolean>>,
  localBumps: Readonly<Record<string, number>>,
  parseTime: (text: string | null | undefined) => number,
): IslandSummary[] {
  const keyed = groups.map((island, index) => ({
    island,
    index,
    pinned: pinned[island.conversationId] === true,
    activity: islandActivity(island, localBumps, parseTime),
  }));
  keyed.sort((a, b) => {
    if (a.pinned !== b.pinned) return a.pinned ? -1 : 1;
    if (a.activity !== b.activity) return b.activity - a.activity;
    return a.index - b.index;
  });
  return [...keyed.map((entry) => entry.island), ...archivedGroups];
}

/** Sum of the non-negative unread counts of the group and private AI chats. */
export function totalUnread(islands: readonly IslandSummary[]): number {
  let total = 0;
  for (const island of islands) {
    total += Math.max(0, island.unreadCount);
    if (island.directAi) total += Math.max(0, island.directAi.unreadCount);
  }
  return total;
}

export interface UnreadConversation {
  conversationId: string;
  conversationType: 'GROUP' | 'DIRECT_AI';
}

export function collectUnreadConversationIds(islands: readonly IslandSummary[]): UnreadConversation[] {
  const found: UnreadConversation[] = [];
  for (const island of islands) {
    if (island.unreadCount > 0) found.push({ conversationId: island.conversationId, conversationType: 'GROUP' });
    if (island.directAi && island.directAi.unreadCount > 0) {
      found.push({ conversationId: island.directAi.conversationId, conversationType: 'DIRECT_AI' });
    }
  }
  return found;
}

/** Sets the unread count of the group or private AI chat with this id to 0; null when nothing changed. */
export function withConversationRead(
  islands: readonly IslandSummary[],
  conversationId: string,
): IslandSummary[] | null {
  let changed = false;
  const next = islands.map((island) => {
    if (island.conversationId === conversationId && island.unreadCount !== 0) {
      changed = true;
      return { ...island, unreadCount: 0 };
    }
    if (island.directAi?.conversationId === conversationId && island.directAi.unreadCount !== 0) {
      changed = true;
      return { ...island, directAi: { ...island.directAi, unreadCount: 0 } };
    }
    return island;
  });
  return changed ? next : null;
}
