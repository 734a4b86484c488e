import { create } from 'zustand';

export interface InAppBanner {
  title?: string;
  body?: string;
  conversationId?: string;
}

const BANNER_MS = 3000;
let timer: ReturnType<typeof setTimeout> | null = null;

interface InAppBannerState {
  banner: InAppBanner | null;
  show: (banner: InAppBanner) => void;
  hide: () => void;
  reset: () => void;
}

export const useInAppBannerStore = create<InAppBannerState>()((set) => ({
  banner: null,
  show: (banner) => {
    if (timer !== null) clearTimeout(timer);
    set({ banner });
    timer = setTimeout(() => {
      timer = null;
      set({ banner: null });
    }, BANNER_MS);
  },
  hide: () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    set({ banner: null });
  },
  reset: () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    set({ banner: null });
  },
}));

export function showInAppBanner(banner: InAppBanner): void {
  useInAppBannerStore.getState().show(banner);
}

/** Banners are never drawn on the desktop; the store still runs for the code that feeds it. */
export function InAppMessageBanner() {
  return null;
}

interface IslandLike {
  group?: { conversationId?: string | null } | null;
  directAi?: { conversationId?: string | null } | null;
}

export function findIslandOfConversation<T extends IslandLike>(
  islands: readonly T[],
  conversationId: string,
): T | undefined {
  return islands.find(
    (island) => island.group?.conversationId === conversationId || island.directAi?.conversationId === conversationId,
  );
}
