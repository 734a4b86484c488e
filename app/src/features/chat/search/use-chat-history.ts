import {
  canRetryIslandMessage,
  createHistoryImageSource,
  createHistoryPage,
  editedWithoutBody,
  projectHistory,
  type HistoryPageState,
} from '@lurq/core';
import { useEffect, useMemo, useState } from 'react';
import { useStore } from 'zustand';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';

/** The messages around one target, kept in step with the live cache (edits, recalls, deletions). */
export function useChatHistory(conversationId: string, targetSeq: number) {
  const messaging = useMessaging();
  const page = useMemo(
    () =>
      createHistoryPage(targetSeq, {
        fetchAround: (seq, perSide) => messaging.imApi.fetchMessagesAround(conversationId, seq, perSide),
        fetchPage: (query) => messaging.imApi.fetchMessages(conversationId, query),
        fetchParticipants: () => messaging.imApi.listParticipants(conversationId),
        guarded: (read) => messaging.access.getState().readConversation(conversationId, read),
        verifyAccess: () => messaging.access.getState().verifyConversationAccess(conversationId),
        generation: () => messaging.cache.getState().getGeneration(conversationId),
        islandError: (error) => {
          const text = messaging.islandErrors.handleIslandError(error, 'message');
          return text ? { text, retryable: canRetryIslandMessage(error) } : null;
        },
      }),
    [messaging, conversationId, targetSeq],
  );
  // pictures that fail to load are refreshed into the page's own copies
  const imageSource = useMemo(
    () =>
      createHistoryImageSource({
        fetchMessageMedia: (ids) => messaging.imApi.fetchMessageMedia(conversationId, ids),
        shown: (id) => page.store.getState().messages.find((message) => message.messageId === id) ?? null,
        replaceImage: page.replaceImage,
      }),
    [messaging, conversationId, page],
  );
  useEffect(() => {
    page.load();
    return () => page.dispose();
  }, [page]);
  const state: HistoryPageState = useStore(page.store);
  const cache = useStore(messaging.cache, (s) => s.byConversation[conversationId]);
  const generation = useStore(messaging.cache, (s) => s.getGeneration(conversationId));
  const projection = useMemo(() => projectHistory(state.messages, cache), [state.messages, cache]);
  const [refetchFailed, setRefetchFailed] = useState(false);

  // a newer version the cache only heard of is read exactly, one message at a time
  const staleKey = projection.stale.map((m) => `${m.messageId}@${m.currentVersion ?? ''}`).join(',');
  useEffect(() => {
    for (const message of projection.stale) {
      void page.refetchExact(message).then((ok) => {
        if (!ok) setRefetchFailed(true);
      });
    }
  }, [page, staleKey]); // eslint-disable-line react-hooks/exhaustive-deps

  // an edit announced without its body is read again here too: the cache holds only the chat's own window
  useEffect(
    () =>
      messaging.events.subscribe(conversationId, (event) => {
        const target = editedWithoutBody(event, page.store.getState().messages);
        if (!target) return;
        void page.refetchExact(target).then((ok) => {
          if (!ok) setRefetchFailed(true);
        });
      }),
    [messaging, conversationId, page],
  );

  const expired = state.error?.kind === 'expired' || (state.status === 'ready' && generation !== state.generation);
  const shown = projection.messages;
  const targetMissing = state.status === 'ready' && !shown.some((message) => message.conversationSeq === targetSeq);
  return {
    ...state,
    messages: shown,
    targetMissing,
    expired,
    failed: refetchFailed,
    loadOlder: page.loadOlder,
    loadNewer: page.loadNewer,
    retry: page.retry,
    imageSource,
  };
}
