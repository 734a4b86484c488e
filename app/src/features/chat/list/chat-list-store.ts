import { createStore, type StoreApi } from 'zustand/vanilla';

export interface UnreadPill {
  count: number;
  seq: number;
}

/** What the chat list remembers between renders; one store per chat screen. */
export interface ChatListState {
  /** Messages of others that arrived while the person read above the newest edge. */
  counter: number;
  unreadPill: UnreadPill | null;
  /** The sequence a jump waits to see among the rows, with the jump's number. */
  landingTarget: { seq: number; number: number } | null;
  highlightedId: string | null;
  /** A jump landed and the list has not been back at its newest edge since. */
  landed: boolean;
  /** The newest cached sequence when jump mode began. */
  jumpBase: number | null;
}

export type ChatListStore = StoreApi<ChatListState>;

export function createChatListStore(): ChatListStore {
  return createStore<ChatListState>()(() => ({
    counter: 0,
    unreadPill: null,
    landingTarget: null,
    highlightedId: null,
    landed: false,
    jumpBase: null,
  }));
}
