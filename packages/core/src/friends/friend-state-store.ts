import type { FriendState } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';

export interface FriendStateCacheState {
  friendStateByUserNo: Readonly<Record<string, FriendState>>;
  /** Takes the states of loaded cards; a local "PENDING_SENT" or "BLOCKED" is not replaced by "NONE". */
  noteUsers(users: readonly { userNo: string; friendState: FriendState }[]): void;
  setFriendState(userNo: string, state: FriendState): void;
  reset(): void;
}

export type FriendStateCache = StoreApi<FriendStateCacheState>;

const STICKY = new Set<FriendState>(['PENDING_SENT', 'BLOCKED']);

/** The friend state the profile pages and request rows show per user: the cached one, else the card's own. */
export function createFriendStateCache(): FriendStateCache {
  return createStore<FriendStateCacheState>()((set) => ({
    friendStateByUserNo: {},
    noteUsers(users) {
      set((state) => {
        const next = { ...state.friendStateByUserNo };
        for (const { userNo, friendState } of users) {
          const known = next[userNo];
          if (friendState === 'NONE' && known && STICKY.has(known)) continue;
          next[userNo] = friendState;
        }
        return { friendStateByUserNo: next };
      });
    },
    setFriendState(userNo, friendState) {
      set((state) => ({ friendStateByUserNo: { ...state.friendStateByUserNo, [userNo]: friendState } }));
    },
    reset() {
      set({ friendStateByUserNo: {} });
    },
  }));
}
