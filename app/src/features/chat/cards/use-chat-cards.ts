import { useEffect, useMemo, useRef } from 'react';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import { usePageVisible } from '../../../ui/hooks/use-page-visible';
import type { ChatRow } from '../rows/chat-row-types';

export interface ChatCards {
  /** The list's report of the message rows on screen. */
  onViewableItemsChanged(ids: readonly string[]): void;
  setVisibleMessages(ids: readonly string[]): void;
  /** Cards still waiting for their state get revalidated when the conversation's reminders change. */
  seedDeferredCards(ids: readonly string[]): void;
}

/**
 * Tells the card sync which cards of this chat someone is looking at: the rows on screen, but none while the
 * chat is not in front, may not read, or the window is hidden; leaving the chat clears them.
 */
export function useChatCards(
  conversationId: string,
  options: { focused: boolean; readAllowed?: boolean; viewport?: string },
): ChatCards {
  const sync = useMessaging().cardSync;
  const viewport = options.viewport ?? 'chat';
  const pageVisible = usePageVisible();
  const open = options.focused && (options.readAllowed ?? true) && pageVisible;
  const shown = useRef<{ open: boolean; ids: readonly string[] }>({ open, ids: [] });

  useEffect(() => {
    const current = shown.current;
    current.open = open;
    sync.setVisible(conversationId, open ? current.ids : [], viewport);
  }, [sync, conversationId, viewport, open]);
  useEffect(() => {
    const current = shown.current;
    return () => {
      current.ids = [];
      sync.setVisible(conversationId, [], viewport);
    };
  }, [sync, conversationId, viewport]);

  return useMemo(() => {
    const setVisibleMessages = (ids: readonly string[]) => {
      const current = shown.current;
      current.ids = [...ids];
      sync.setVisible(conversationId, current.open ? current.ids : [], viewport);
    };
    return {
      onViewableItemsChanged: setVisibleMessages,
      setVisibleMessages,
      seedDeferredCards: (ids) => {
        if (ids.length > 0) sync.seedDeferred(conversationId, ids);
      },
    };
  }, [sync, conversationId, viewport]);
}

const waitsForState = (card: unknown) =>
  !!card && typeof card === 'object' && (card as { data?: unknown }).data === null;

/** The chat screen's cards: the rows on screen reported, and the rows whose cards wait for their state seeded. */
export function useChatCardRows(
  conversationId: string,
  rows: readonly ChatRow[],
  options: { focused: boolean; readAllowed: boolean },
): (ids: readonly string[]) => void {
  const cards = useChatCards(conversationId, options);
  const deferred = rows
    .flatMap((row) =>
      row.kind === 'message' && row.messageId && waitsForState(row.message?.displayPayload?.attachedCard)
        ? [row.messageId]
        : [],
    )
    .join('\n');
  useEffect(() => {
    if (deferred) cards.seedDeferredCards(deferred.split('\n'));
  }, [cards, deferred]);
  return cards.onViewableItemsChanged;
}
