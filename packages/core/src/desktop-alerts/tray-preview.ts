import { parseServerTimestamp } from '../time/server-timestamp.ts';
import type { AlertIsland, IsGroupMuted } from './alert-islands.ts';

export const TRAY_PREVIEW_MAX_ITEMS = 5;

export interface TrayPreviewItem {
  conversationId: string;
  conversationType: 'GROUP' | 'DIRECT_AI';
  title: string;
  preview: string;
  unreadCount: number;
}

/** What the shell keeps and the tray preview page draws. */
export interface TrayPreviewPayload {
  items: TrayPreviewItem[];
  overflow: number;
  labels: { ignoreAll: string; more: string };
}

export interface TrayPreviewTexts {
  /** The title of every private AI chat row. */
  dmTitle: string;
  /** A conversation's last-message preview as shown (placeholders translated, emoji tokens as text). */
  localize(preview: string | null): string;
}

interface Row {
  item: TrayPreviewItem;
  rawPreview: string | null;
  /** Milliseconds of the last message; rows without a readable time go last. */
  at: number;
}

function rowsOf<I extends AlertIsland>(islands: readonly I[], isMuted: IsGroupMuted<I>, dmTitle: string): Row[] {
  const rows: Row[] = [];
  const at = (...times: (string | null)[]) => {
    for (const time of times) {
      const parsed = parseServerTimestamp(time);
      if (parsed !== null) return parsed;
    }
    return Number.NEGATIVE_INFINITY;
  };
  for (const island of islands) {
    if (!isMuted(island) && island.unreadCount > 0) {
      rows.push({
        item: {
          conversationId: island.conversationId,
          conversationType: 'GROUP',
          title: island.displayName ?? '',
          preview: '',
          unreadCount: island.unreadCount,
        },
        rawPreview: island.lastMessagePreview,
        at: at(island.lastMessageAt),
      });
    }
    const direct = island.directAi;
    if (direct && direct.unreadCount > 0) {
      rows.push({
        item: {
          conversationId: direct.conversationId,
          conversationType: 'DIRECT_AI',
          title: dmTitle,
          preview: '',
          unreadCount: direct.unreadCount,
        },
        rawPreview: direct.lastMessagePreview,
        at: at(direct.lastMessageAt, island.lastMessageAt),
      });
    }
  }
  // Compared as instants, not as texts: the server mixes zones and forms. Array.sort is stable.
  return rows.sort((a, b) => (a.at === b.at ? 0 : b.at > a.at ? 1 : -1));
}

/** The raw previews of every row the preview would list, for loading the emoji catalogue first. */
export function trayPreviewTexts<I extends AlertIsland>(islands: readonly I[], isMuted: IsGroupMuted<I>): string[] {
  return rowsOf(islands, isMuted, '').flatMap((row) => (row.rawPreview ? [row.rawPreview] : []));
}

/**
 * The conversations with unread messages, newest first: unmuted groups and every private AI chat. The first five
 * become items; `overflow` counts the rest.
 */
export function buildTrayPreview<I extends AlertIsland>(
  islands: readonly I[],
  texts: TrayPreviewTexts,
  isMuted: IsGroupMuted<I>,
): { items: TrayPreviewItem[]; overflow: number } {
  const rows = rowsOf(islands, isMuted, texts.dmTitle);
  return {
    items: rows
      .slice(0, TRAY_PREVIEW_MAX_ITEMS)
      .map((row) => ({ ...row.item, preview: texts.localize(row.rawPreview) })),
    overflow: Math.max(0, rows.length - TRAY_PREVIEW_MAX_ITEMS),
  };
}
