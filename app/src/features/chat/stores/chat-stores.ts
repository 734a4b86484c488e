import { createStore } from 'zustand/vanilla';
import { defineFeatureStores } from '../../../app/feature-api/feature-manifest';

/** Text the chat asks its composer to take (a re-edited recall, a mention); the composer takes it once. */
export interface ComposerInsert {
  conversationId: string;
  text: string;
  nonce: number;
}

export interface ComposerInsertsState {
  insert: ComposerInsert | null;
  request(conversationId: string, text: string): void;
  /** The composer of `conversationId` takes the waiting text (null when none is for it). */
  take(conversationId: string): string | null;
  reset(): void;
}

export const chatStores = defineFeatureStores('chat', {
  composerInserts: () => {
    let nonce = 0;
    return createStore<ComposerInsertsState>()((set, get) => ({
      insert: null,
      request: (conversationId, text) => set({ insert: { conversationId, text, nonce: (nonce += 1) } }),
      take(conversationId) {
        const insert = get().insert;
        if (insert?.conversationId !== conversationId) return null;
        set({ insert: null });
        return insert.text;
      },
      reset: () => set({ insert: null }),
    }));
  },
});
