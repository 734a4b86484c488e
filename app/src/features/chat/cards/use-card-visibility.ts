import type { CardSync } from '@lurq/core';
import { useEffect } from 'react';

const VIEWPORT = 'chat';
const shown = new Map<string, Set<string>>();

function publish(sync: CardSync, conversationId: string) {
  sync.setVisible(conversationId, [...(shown.get(conversationId) ?? [])], VIEWPORT);
}

/**
 * Tells the card sync which cards are on screen: the chat list draws only the rows near its viewport, so a card
 * that is mounted counts as seen, and one that unmounts (scrolled far away, chat left) no longer does.
 */
export function useCardVisibility(sync: CardSync, conversationId: string, messageId: string, active: boolean) {
  useEffect(() => {
    if (!active) return undefined;
    const ids = shown.get(conversationId) ?? new Set<string>();
    shown.set(conversationId, ids);
    ids.add(messageId);
    publish(sync, conversationId);
    return () => {
      ids.delete(messageId);
      publish(sync, conversationId);
    };
  }, [sync, conversationId, messageId, active]);
}
