import type { SplitPaneKind } from '@lurq/core';
import { useCallback, useEffect, useRef } from 'react';
import { useNavigate } from 'react-router';
import { useAppServices, useSplitPaneChat } from '../../../app/feature-api/app-services';
import { useHasRoute, type SplitLayout } from '../../../app/feature-api/screen-hooks';

export const chatPath = (kind: SplitPaneKind, conversationId: string) =>
  `/chat/${kind}/${encodeURIComponent(conversationId)}`;

/**
 * Opens a row: marked read here at once, then shown in the chat pane beside the list when the window is split,
 * or as a page of its own. When the window stops being split with a chat in the pane, that chat becomes a page.
 * A row opens nothing (and stays unread) while no feature offers the chat where it would show.
 */
export function useOpenConversation(layout: SplitLayout) {
  const { stores } = useAppServices();
  const navigate = useNavigate();
  const split = layout.mode === 'split';
  const pane = useSplitPaneChat() !== null;
  const groupPage = useHasRoute('chat/group/[conversationId]');
  const dmPage = useHasRoute('chat/dm/[conversationId]');

  const open = useCallback(
    (conversationId: string, kind: SplitPaneKind) => {
      const page = kind === 'group' ? groupPage : dmPage;
      if (split ? !pane : !page) return;
      stores.conversations.getState().markConversationRead(conversationId);
      if (split) stores.splitPane.getState().select(conversationId, kind);
      else void navigate(chatPath(kind, conversationId));
    },
    [stores, navigate, split, pane, groupPage, dmPage],
  );

  const wasSplit = useRef(split);
  useEffect(() => {
    const left = wasSplit.current && !split;
    wasSplit.current = split;
    if (!left) return;
    const { conversationId, kind } = stores.splitPane.getState();
    if (conversationId && kind && (kind === 'group' ? groupPage : dmPage))
      void navigate(chatPath(kind, conversationId));
  }, [split, stores, navigate, groupPage, dmPage]);

  return open;
}
