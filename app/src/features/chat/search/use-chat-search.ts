import {
  canRetryIslandMessage,
  createChatSearch,
  islandCapability,
  ownershipIn,
  type ChatSearchState,
} from '@lurq/core';
import { useEffect, useMemo } from 'react';
import { useStore } from 'zustand';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';

/** The search of one conversation's messages, alive while the page is. */
export function useChatSearch(conversationId: string) {
  const messaging = useMessaging();
  const search = useMemo(
    () =>
      createChatSearch({
        search: (keyword, query) =>
          messaging.access
            .getState()
            .readConversation(conversationId, () =>
              messaging.imApi.searchMessages(conversationId, { keyword, ...query }),
            ),
        allowed: () => {
          const ownership = ownershipIn(messaging.islands.getState(), conversationId);
          // before the island list is in, the server decides
          return ownership.kind === 'unloaded' || islandCapability(ownership, 'message_search');
        },
        islandError: (error) => {
          const text = messaging.islandErrors.handleIslandError(error, 'message');
          return text ? { text, retryable: canRetryIslandMessage(error) } : null;
        },
        setTimer: (run, ms) => window.setTimeout(run, ms),
        clearTimer: (handle) => window.clearTimeout(handle as number),
      }),
    [messaging, conversationId],
  );
  useEffect(() => () => search.dispose(), [search]);
  const state: ChatSearchState = useStore(search.store);
  return {
    ...state,
    onKeywordChange: search.setKeyword,
    loadMore: search.loadMore,
    retry: search.retry,
  };
}
