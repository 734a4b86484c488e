import { formatMessageTime, hasPartnerLeft, isConversationMuted, type IslandSummary } from '@lurq/core';
import type { Person } from '@lurq/schemas';

/** One line of the list: an island's group chat or its private chat with the octopus. */
export interface RowModel {
  conversationId: string;
  kind: 'group' | 'dm';
  title: string;
  /** The last message as a line of text (or the fallback for a conversation without one). */
  preview: string;
  /** What the composer holds for it, on one line; shown instead of the preview. */
  draft: string | null;
  time: string;
  unread: number;
  /** Muted conversations show a dot instead of the count. */
  muted: boolean;
}

export interface GroupRowModel extends RowModel {
  pinned: boolean;
  partnerLeft: boolean;
  /** Up to three people who wrote the unread messages of a collaboration group. */
  speakers: readonly Person[];
}

export interface IslandCardModel {
  spaceNo: string;
  island: IslandSummary;
  group: GroupRowModel;
  dm: RowModel | null;
}

export interface ArchivedCardModel {
  spaceNo: string;
  island: IslandSummary;
  title: string;
  preview: string;
}

export interface RowContext {
  t(key: string, values?: Record<string, unknown>): string;
  locale: string;
  now: number;
  pinned: Readonly<Record<string, true>>;
  drafts: Readonly<Record<string, string>>;
  /** False when the launch settings switch the last message time off. */
  showTime: boolean;
  /** A server preview as a line of text; `fallbackKey` names the text for none. */
  previewText(preview: string | null, fallbackKey: string): string;
  parseTime(text: string): number;
}

const MAX_SPEAKERS = 3;

const oneLine = (text: string) => text.replace(/\s+/g, ' ').trim();

function draftOf(context: RowContext, conversationId: string): string | null {
  const draft = context.drafts[conversationId];
  return draft && draft.trim() !== '' ? oneLine(draft) : null;
}

function timeOf(context: RowContext, at: string | null): string {
  return context.showTime && at ? formatMessageTime(at, context.now, context.locale) : '';
}

/** The octopus's name in this island, or null when the island does not give one. */
export function agentName(island: IslandSummary): string | null {
  return island.members.find((member) => member.participantType === 'AI_AGENT')?.displayName || null;
}

export function islandCardModel(island: IslandSummary, context: RowContext): IslandCardModel {
  const collaboration = island.collaborationGroup;
  // the speakers are people of the island; an entry without a person number is not one (the agent)
  const speakers =
    collaboration && island.unreadCount > 0
      ? collaboration.unreadSpeakers.filter((person) => !!person.personNo).slice(0, MAX_SPEAKERS)
      : [];
  const group: GroupRowModel = {
    conversationId: island.conversationId,
    kind: 'group',
    title: island.displayName || context.t('chat.groupTitle'),
    preview: context.previewText(island.lastMessagePreview, 'conversations.groupSubtitle'),
    draft: draftOf(context, island.conversationId),
    time: timeOf(context, island.lastMessageAt),
    unread: Math.max(0, island.unreadCount),
    muted: isConversationMuted(island.notificationSettings, context.now, context.parseTime),
    pinned: context.pinned[island.conversationId] === true,
    partnerLeft: hasPartnerLeft(island),
    speakers,
  };
  const direct = island.directAi;
  const dm: RowModel | null = direct
    ? {
        conversationId: direct.conversationId,
        kind: 'dm',
        title: agentName(island) ?? context.t('conversations.dmTitle'),
        preview: context.previewText(
          direct.lastMessagePreview,
          collaboration ? 'collaboration.dmSubtitle' : 'conversations.dmSubtitle',
        ),
        draft: draftOf(context, direct.conversationId),
        time: timeOf(context, direct.lastMessageAt),
        unread: Math.max(0, direct.unreadCount),
        muted: false,
      }
    : null;
  return { spaceNo: island.spaceNo, island, group, dm };
}

export function archivedCardModel(island: IslandSummary, context: RowContext): ArchivedCardModel {
  return {
    spaceNo: island.spaceNo,
    island,
    title: island.displayName || context.t('conversations.archivedFallbackTitle'),
    preview: context.previewText(island.lastMessagePreview, 'conversations.groupSubtitle'),
  };
}

/** The count as the badge shows it. */
export const badgeLabel = (count: number): string => (count > 99 ? '99+' : String(count));

const hasUnread = (island: IslandSummary) => island.unreadCount > 0 || (island.directAi?.unreadCount ?? 0) > 0;

/**
 * The island to scroll to on a double press of the messages tab: the next one with unread messages after the
 * last one located, in list order, starting over at the top; null when none has any (the list goes to the top).
 */
export function nextUnreadIsland(islands: readonly IslandSummary[], lastLocated: string | null): string | null {
  const from = islands.findIndex((island) => island.spaceNo === lastLocated);
  for (let step = 1; step <= islands.length; step += 1) {
    const island = islands[(from + step + islands.length) % islands.length]!;
    if (hasUnread(island)) return island.spaceNo;
  }
  return null;
}
