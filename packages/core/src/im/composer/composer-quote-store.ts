import type { ImMessage } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';

export interface ComposerQuote {
  message: ImMessage;
  /**
   * The "@name " the composer put at the start of the text for this quote: undefined until the composer has
   * applied the quote, null when it put none.
   */
  mention?: string | null;
  /** The automatic mention of the quote this one replaced, which the composer removes first. */
  replacedMention?: string | null;
}

export interface ComposerQuoteState {
  byConversation: Readonly<Record<string, ComposerQuote>>;
  /** The message menu's quote: the composer shows it and answers with it. */
  quoteMessage(conversationId: string, message: ImMessage): void;
  /** The composer records the mention it inserted (or none). */
  setQuoteMention(conversationId: string, messageId: string, mention: string | null): void;
  clearQuote(conversationId: string): void;
  reset(): void;
}

export function createComposerQuoteStore(): StoreApi<ComposerQuoteState> {
  return createStore<ComposerQuoteState>()((set, get) => ({
    byConversation: {},
    quoteMessage(id, message) {
      const previous = get().byConversation[id];
      // a quote the composer never applied has no mention of its own; the one before it may still have one
      const replacedMention = previous
        ? previous.mention === undefined
          ? previous.replacedMention
          : previous.mention
        : null;
      set({ byConversation: { ...get().byConversation, [id]: { message, replacedMention: replacedMention ?? null } } });
    },
    setQuoteMention(id, messageId, mention) {
      const quote = get().byConversation[id];
      if (!quote || quote.message.messageId !== messageId) return;
      set({ byConversation: { ...get().byConversation, [id]: { message: quote.message, mention } } });
    },
    clearQuote(id) {
      if (!(id in get().byConversation)) return;
      const next = { ...get().byConversation };
      delete next[id];
      set({ byConversation: next });
    },
    reset: () => set({ byConversation: {} }),
  }));
}
