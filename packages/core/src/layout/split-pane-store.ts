import { createStore, type StoreApi } from 'zustand/vanilla';

export type SplitPaneKind = 'group' | 'dm';

export interface SplitPaneState {
  conversationId: string | null;
  kind: SplitPaneKind | null;
  jumpSeq: number | null;
  select(conversationId: string, kind: SplitPaneKind, jumpSeq?: number | null): void;
  clear(): void;
  reset(): void;
}

export type SplitPaneStore = StoreApi<SplitPaneState>;

/** The conversation shown in the right pane of the split layout; the conversation list selects it. */
export function createSplitPaneStore(): SplitPaneStore {
  const empty = { conversationId: null, kind: null, jumpSeq: null };
  return createStore<SplitPaneState>()((set) => ({
    ...empty,
    select: (conversationId, kind, jumpSeq = null) => set({ conversationId, kind, jumpSeq }),
    clear: () => set(empty),
    reset: () => set(empty),
  }));
}
