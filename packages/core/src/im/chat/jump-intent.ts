import { createStore, type StoreApi } from 'zustand/vanilla';

export type JumpIntent =
  | { conversationId: string; seq: number; nonce: number }
  | { conversationId: string; messageId: string; expand: true; nonce: number };

export interface JumpIntentState {
  intent: JumpIntent | null;
  requestJump(conversationId: string, seq: number): void;
  requestMessageJump(conversationId: string, messageId: string): void;
  consumeIntent(conversationId: string): JumpIntent | null;
  /** Only a sequence intent. */
  consumeJump(conversationId: string): number | null;
  clear(): void;
  reset(): void;
}

/** One pending jump into a chat's history, taken by that chat when it is focused. */
export function createJumpIntentStore(): StoreApi<JumpIntentState> {
  let nonce = 0;
  return createStore<JumpIntentState>()((set, get) => ({
    intent: null,
    requestJump: (conversationId, seq) => set({ intent: { conversationId, seq, nonce: (nonce += 1) } }),
    requestMessageJump: (conversationId, messageId) =>
      set({ intent: { conversationId, messageId, expand: true, nonce: (nonce += 1) } }),
    consumeIntent(conversationId) {
      const intent = get().intent;
      if (intent?.conversationId !== conversationId) return null;
      set({ intent: null });
      return intent;
    },
    consumeJump(conversationId) {
      const intent = get().intent;
      if (intent?.conversationId !== conversationId || !('seq' in intent)) return null;
      set({ intent: null });
      return intent.seq;
    },
    clear: () => set({ intent: null }),
    reset: () => set({ intent: null }),
  }));
}
