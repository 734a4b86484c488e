import { createStore, type StoreApi } from 'zustand/vanilla';

/** The friend request a profile page can make, by how the person was found. */
export type ProfileApply =
  | { kind: 'none' }
  | { kind: 'lurqNo'; lurqNo?: string; entryPoint?: 'SEARCH' | 'PROFILE' }
  | { kind: 'phone'; phone: string }
  | { kind: 'contact'; input: string }
  | { kind: 'token'; token: string; channel: string; share?: string | null; inviteState?: string | null }
  | { kind: 'incoming'; requestId: number }
  | { kind: 'receivedLike'; likeId: number };

/** What to open: whose profile, from where, and what the page may do there. */
export interface ProfileOpenSpec {
  userNo: string;
  /** Where the open came from (for analytics and the page's variants), e.g. "chat_row", "profile_link". */
  source: string;
  apply?: ProfileApply;
  conversationId?: string;
  /** The request's source label, shown when the page was opened from a request row. */
  requestSource?: { label: string; targetPath?: string | null };
  title?: string;
  focusMomentId?: string;
  hideMessage?: boolean;
}

export interface ProfileNavigationEntry {
  spec: ProfileOpenSpec;
  account: string;
}

export interface ProfileNavigationState {
  pending: { key: string; spec: ProfileOpenSpec; account: string } | null;
  entries: Readonly<Record<string, ProfileNavigationEntry>>;
  activeKey: string | null;
  activeUserNo: string | null;
  /**
   * Asks for a user's profile; the root's navigation host pushes it. Ignored (false) when that user's profile is
   * already on show or about to open, or nobody is signed in.
   */
  openUserProfile(spec: ProfileOpenSpec): boolean;
  /** The host took the pending open to push it. */
  clearPending(key: string): void;
  /** What opened a page's context entry, only when it was made for this account and this user. */
  specFor(key: string | null | undefined, account: string | null, userNo: string): ProfileOpenSpec | null;
  /** A profile page (or the me tab, under the own user number) gained focus. */
  activate(key: string, userNo: string): void;
  deactivate(key: string): void;
  /** A profile page closed: its entry goes. */
  release(key: string): void;
  reset(): void;
}

export type ProfileNavigationStore = StoreApi<ProfileNavigationState>;

const initial = { pending: null, entries: {}, activeKey: null, activeUserNo: null };

/** `useProfileNavigationStore`: opens profiles from anywhere, once per user at a time. */
export function createProfileNavigationStore(deps: { currentUserNo(): string | null }): ProfileNavigationStore {
  let nextKey = 1;
  return createStore<ProfileNavigationState>()((set, get) => ({
    ...initial,

    openUserProfile(spec) {
      const account = deps.currentUserNo();
      const { activeUserNo, pending } = get();
      if (!account || !spec.userNo) return false;
      if (activeUserNo === spec.userNo || pending?.spec.userNo === spec.userNo) return false;
      const key = String(nextKey++);
      set((state) => ({
        entries: { ...state.entries, [key]: { spec, account } },
        pending: { key, spec, account },
      }));
      return true;
    },

    clearPending(key) {
      if (get().pending?.key === key) set({ pending: null });
    },

    specFor(key, account, userNo) {
      const entry = key ? get().entries[key] : undefined;
      if (!entry || !account || entry.account !== account || entry.spec.userNo !== userNo) return null;
      return entry.spec;
    },

    activate(key, userNo) {
      set({ activeKey: key, activeUserNo: userNo });
    },

    deactivate(key) {
      if (get().activeKey === key) set({ activeKey: null, activeUserNo: null });
    },

    release(key) {
      const { [key]: _gone, ...entries } = get().entries;
      set((state) => ({
        entries,
        ...(state.activeKey === key ? { activeKey: null, activeUserNo: null } : {}),
      }));
    },

    reset() {
      set({ ...initial });
    },
  }));
}
