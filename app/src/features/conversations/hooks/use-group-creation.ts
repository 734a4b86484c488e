import { useEffect } from 'react';
import { useStore } from 'zustand';
import { useFeatureStore } from '../../../app/feature-api/app-services';
import { conversationListStores } from '../stores/conversation-list-stores';

const POLL_MS = 15_000;

/** Group availability (and the waiting groups while creation is on), read on focus and every 15 s after. */
export function useGroupCreation(focused: boolean) {
  const store = useFeatureStore(conversationListStores, 'groupCreation');
  useEffect(() => {
    if (!focused) return undefined;
    void store.getState().refresh();
    const timer = setInterval(() => void store.getState().refresh(), POLL_MS);
    return () => clearInterval(timer);
  }, [focused, store]);
  const enabled = useStore(store, (s) => s.enabled);
  const waiting = useStore(store, (s) => s.waiting);
  return { enabled, waiting: enabled ? waiting : [] };
}
