import { createStore, type StoreApi } from 'zustand/vanilla';

export interface ChatTextIntent {
  conversationId: string;
  text: string;
}

export interface ChatPrefillIntentState {
  intent: ChatTextIntent | null;
  /** Another page puts a text into a chat's composer (taken when that chat is in front). */
  request(conversationId: string, text: string): void;
  /** The text, only for the matching conversation; the intent is cleared then. */
  consume(conversationId: string): string | null;
  clear(): void;
  reset(): void;
}

export interface ChatSendIntentState {
  intent: ChatTextIntent | null;
  /** Another page asks a chat to send a text for it (sent once that chat is ready). */
  requestSend(conversationId: string, text: string): void;
  consumeSend(conversationId: string): string | null;
  clear(): void;
  reset(): void;
}

function takeFor(intent: ChatTextIntent | null, conversationId: string): string | null {
  return intent && intent.conversationId === conversationId ? intent.text : null;
}

export function createChatPrefillIntentStore(): StoreApi<ChatPrefillIntentState> {
  return createStore<ChatPrefillIntentState>()((set, get) => ({
    intent: null,
    request: (conversationId, text) => set({ intent: { conversationId, text } }),
    consume(conversationId) {
      const text = takeFor(get().intent, conversationId);
      if (text !== null) set({ intent: null });
      return text;
    },
    clear: () => set({ intent: null }),
    reset: () => set({ intent: null }),
  }));
}

export function createChatSendIntentStore(): StoreApi<ChatSendIntentState> {
  return createStore<ChatSendIntentState>()((set, get) => ({
    intent: null,
    requestSend: (conversationId, text) => set({ intent: { conversationId, text } }),
    consumeSend(conversationId) {
      const text = takeFor(get().intent, conversationId);
      if (text !== null) set({ intent: null });
      return text;
    },
    clear: () => set({ intent: null }),
    reset: () => set({ intent: null }),
  }));
}
