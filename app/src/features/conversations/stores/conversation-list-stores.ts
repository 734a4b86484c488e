import { createCollaborationGroupApi, type CollaborationGroupApi } from '@lurq/core';
import type { CollaborationGroup } from '@lurq/schemas';
import { createStore } from 'zustand/vanilla';
import { defineFeatureStores } from '../../../app/feature-api/feature-manifest';

export interface ListViewState {
  /** Where the list was scrolled to, so a list mounted again (back from a chat page) opens there. */
  scrollTop: number;
  /** The conversation the last "locate next unread" landed on. */
  lastLocated: string | null;
  setScrollTop(offset: number): void;
  setLastLocated(conversationId: string | null): void;
  reset(): void;
}

export function createListViewStore() {
  return createStore<ListViewState>()((set) => ({
    scrollTop: 0,
    lastLocated: null,
    setScrollTop: (scrollTop) => set({ scrollTop: Math.max(0, scrollTop) }),
    setLastLocated: (lastLocated) => set({ lastLocated }),
    reset: () => set({ scrollTop: 0, lastLocated: null }),
  }));
}

export interface GroupCreationState {
  /** Creation counts as available until the server first says otherwise. */
  enabled: boolean;
  /** The user's groups waiting for members, shown above the islands while creation is available. */
  waiting: readonly CollaborationGroup[];
  refresh(): Promise<void>;
  reset(): void;
}

export function createGroupCreationStore(api: Pick<CollaborationGroupApi, 'availability' | 'list'>) {
  let generation = 0;
  return createStore<GroupCreationState>()((set) => ({
    enabled: true,
    waiting: [],
    async refresh() {
      const since = generation;
      const current = () => since === generation;
      try {
        const availability = await api.availability({ isContextCurrent: current });
        if (!current()) return;
        if (!availability.enabled) {
          set({ enabled: false, waiting: [] });
          return;
        }
        set({ enabled: true });
        const groups = await api.list({ isContextCurrent: current });
        if (current()) set({ waiting: groups.filter((group) => group.state === 'WAITING') });
      } catch {
        // the next focus or poll asks again; what is shown stays
      }
    },
    reset() {
      generation += 1;
      set({ enabled: true, waiting: [] });
    },
  }));
}

export const conversationListStores = defineFeatureStores('conversations', {
  listView: () => createListViewStore(),
  groupCreation: ({ core }) => createGroupCreationStore(createCollaborationGroupApi(core.httpClient)),
});
