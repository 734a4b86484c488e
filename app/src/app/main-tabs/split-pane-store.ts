import { create } from 'zustand';

export type SplitPaneKind = 'group' | 'dm';

interface SplitPaneState {
  conversationId: string | null;
  kind: SplitPaneKind | null;
  jumpSeq: number | null;
  select: (conversationId: string, kind: SplitPaneKind, jumpSeq?: number | null) => void;
  clear: () => void;
  reset: () => void;
}

/** The conversation shown in the right pane of the split layout. */
export const useSplitPaneStore = create<SplitPaneState>()((set) => ({
  conversationId: null,
  kind: null,
  jumpSeq: null,
  select: (conversationId, kind, jumpSeq = null) => set({ conversationId, kind, jumpSeq }),
  clear: () => set({ conversationId: null, kind: null, jumpSeq: null }),
  reset: () => set({ conversationId: null, kind: null, jumpSeq: null }),
}));
