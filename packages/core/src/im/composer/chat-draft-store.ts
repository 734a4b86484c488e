import { createStore, type StoreApi } from 'zustand/vanilla';

export interface ChatDraftState {
  /** Conversation id -> the composer's text; blank texts are not kept. */
  byConversation: Readonly<Record<string, string>>;
  /** Bumped when something outside the composer changed a draft, so an open composer takes it over. */
  revisions: Readonly<Record<string, number>>;
  setDraft(conversationId: string, text: string): void;
  clearDraft(conversationId: string): void;
  getChatDraft(conversationId: string): string;
  /**
   * Adds a text after the draft from outside the composer (a mention from an avatar, a recalled text, a prefill):
   * "space" puts a space between unless the draft is empty or ends with one; "line" a line break unless empty.
   */
  appendToDraft(conversationId: string, text: string, separator: 'space' | 'line'): void;
  reset(): void;
}

export function joinDraft(current: string, text: string, separator: 'space' | 'line'): string {
  if (current === '') return text;
  if (separator === 'line') return `${current}\n${text}`;
  return /\s$/.test(current) ? current + text : `${current} ${text}`;
}

/** Drafts per conversation, in memory only (a restart forgets them); the account change resets them. */
export function createChatDraftStore(): StoreApi<ChatDraftState> {
  return createStore<ChatDraftState>()((set, get) => {
    const withDraft = (byConversation: Readonly<Record<string, string>>, id: string, text: string) => {
      const next = { ...byConversation };
      if (text.trim() === '') delete next[id];
      else next[id] = text;
      return next;
    };
    return {
      byConversation: {},
      revisions: {},
      setDraft(id, text) {
        const { byConversation } = get();
        if ((byConversation[id] ?? '') === (text.trim() === '' ? '' : text)) return;
        set({ byConversation: withDraft(byConversation, id, text) });
      },
      clearDraft(id) {
        if (!(id in get().byConversation)) return;
        set({ byConversation: withDraft(get().byConversation, id, '') });
      },
      getChatDraft: (id) => get().byConversation[id] ?? '',
      appendToDraft(id, text, separator) {
        if (text === '') return;
        const { byConversation, revisions } = get();
        set({
          byConversation: withDraft(byConversation, id, joinDraft(byConversation[id] ?? '', text, separator)),
          revisions: { ...revisions, [id]: (revisions[id] ?? 0) + 1 },
        });
      },
      reset: () => set({ byConversation: {}, revisions: {} }),
    };
  });
}
