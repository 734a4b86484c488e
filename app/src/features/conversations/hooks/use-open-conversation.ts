import type { SplitPaneKind } from '@lurq/core';
import { useCallback } from 'react';
import { useNavigate } from 'react-router';
import { useAppServices, useSplitPaneChat } from '../../../app/feature-api/app-services';
import { useRouteAvailable, type SplitLayout } from '../../../app/feature-api/layout-hooks';

export const chatPath = (kind: SplitPaneKind, conversationId: string) =>
  `/chat/${kind}/${encodeURIComponent(conversationId)}`;

/**
 * Opens a row: marked read here at once, then shown in the chat pane beside the list when the window is split,
 * or as a page of its own (the main tabs turn the pane's chat into a page when the window narrows).
 * A row opens nothing (and stays unread) while no feature offers the chat where it would show.
 */
export function useOpenConversation(layout: SplitLayout) {
  const { stores } = useAppServices();
  const navigate = useNavigate();
  const split = layout.mode === 'split';
  const pane = useSplitPaneChat() !== null;
  const groupPage = useRouteAvailable('chat/group/[conversationId]');
  const dmPage = useRouteAvailable('chat/dm/[conversationId]');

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

  return open;
}
