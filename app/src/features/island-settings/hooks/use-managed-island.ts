import type { IslandSummary } from '@lurq/core';
import { useEffect } from 'react';
import { useStore } from 'zustand';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';

export interface ManagedIsland {
  island: IslandSummary | null;
  /** False until the island list has answered once. */
  loaded: boolean;
}

/** The island a group chat or a private AI chat belongs to; opening a settings page syncs the list. */
export function useManagedIsland(conversationId: string): ManagedIsland {
  const messaging = useMessaging();
  const island = useStore(
    messaging.conversations,
    (s) =>
      s.groups.find(
        (candidate) =>
          candidate.conversationId === conversationId || candidate.directAi?.conversationId === conversationId,
      ) ?? null,
  );
  const loaded = useStore(messaging.conversations, (s) => s.status === 'ready' || s.status === 'error');
  useEffect(() => {
    const conversations = messaging.conversations.getState();
    if (conversations.status === 'idle') void conversations.load();
    else void conversations.syncLatest();
  }, [messaging, conversationId]);
  return { island, loaded };
}
