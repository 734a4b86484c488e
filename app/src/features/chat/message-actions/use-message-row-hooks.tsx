import type { ImMessage } from '@lurq/schemas';
import { useMemo, type ReactNode } from 'react';
import { CardMessageView } from '../cards/card-message-view';
import { RichTextContent, RichTextExtras, RowReactions } from '../rich-text/row-content';
import { VoiceContent } from '../voice/voice-content';
import { rectOf, useMessageActionMenu, type MessageActionMenuOptions } from './use-message-action-menu';

/** The rows' view of a row for the menu: its kind and the server message behind it. */
export interface MenuRow {
  kind: string;
  message?: ImMessage;
}

export interface MessageRowHooks {
  TextContent: typeof RichTextContent;
  TextExtras: typeof RichTextExtras;
  Reactions: typeof RowReactions;
  VoiceContent: typeof VoiceContent;
  CardContent: typeof CardMessageView;
  openActionMenu(row: MenuRow, anchor: DOMRect): boolean;
}

/**
 * What a chat screen plugs into its rows: rich text, link previews, pressable reactions and the right-click
 * menu. Place `element` once in the screen; `openMessageId` is the message whose menu is open.
 */
export function useMessageRowHooks(options: MessageActionMenuOptions): {
  hooks: MessageRowHooks;
  element: ReactNode;
  openMessageId: string | null;
} {
  const menu = useMessageActionMenu(options);
  const { openAt } = menu;
  const hooks = useMemo<MessageRowHooks>(
    () => ({
      TextContent: RichTextContent,
      TextExtras: RichTextExtras,
      Reactions: RowReactions,
      VoiceContent,
      CardContent: CardMessageView,
      openActionMenu: (row, anchor) =>
        row.kind !== 'divider' &&
        !!row.message &&
        openAt(row.message, rectOf(anchor), { system: row.kind === 'system' }),
    }),
    [openAt],
  );
  return { hooks, element: menu.element, openMessageId: menu.openMessageId };
}
