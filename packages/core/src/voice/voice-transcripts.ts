import { createStore, type StoreApi } from 'zustand/vanilla';

export type TranscriptEntry = { status: 'loading' } | { status: 'done'; text: string };

export type TranscriptRequestResult =
  { kind: 'shown' } | { kind: 'hidden' } | { kind: 'busy' } | { kind: 'empty' } | { kind: 'failed'; error: unknown };

export interface VoiceTarget {
  /** The message key the text shows under. */
  key: string;
  messageId: string;
  /** A transcript the message already carries. */
  transcript: string | null;
}

export interface VoiceTranscriptState {
  entries: Readonly<Record<string, TranscriptEntry>>;
  /** Message ids automatic transcription leaves alone (hidden by the user, failed or empty before). */
  suppressed: ReadonlySet<string>;
  /** Each voice on screen: shows its transcript once, asking the server at most once. */
  autoTranscribe(target: VoiceTarget): void;
  /** The menu's action: shows the text, or hides it when shown. */
  toggle(target: VoiceTarget): Promise<TranscriptRequestResult>;
  suppress(messageId: string): void;
  reset(): void;
}

export interface VoiceTranscriptDeps {
  transcribe(messageId: string): Promise<{ text: string }>;
  /** An automatic attempt failed (the screen shows an island capability error, nothing else). */
  onAutoError(error: unknown): void;
}

/** The transcripts shown under voice bubbles, for the app session. */
export function createVoiceTranscriptStore(deps: VoiceTranscriptDeps): StoreApi<VoiceTranscriptState> {
  let generation = 0;

  return createStore<VoiceTranscriptState>()((set, get) => {
    const put = (key: string, entry: TranscriptEntry | null) => {
      const entries = { ...get().entries };
      if (entry) entries[key] = entry;
      else delete entries[key];
      set({ entries });
    };
    const suppress = (messageId: string) => {
      if (get().suppressed.has(messageId)) return;
      set({ suppressed: new Set([...get().suppressed, messageId]) });
    };

    /** The payload's text at once, else one server call; null when the answer belongs to a reset store. */
    const fetchText = async (target: VoiceTarget): Promise<{ text: string } | { error: unknown } | null> => {
      const given = target.transcript?.trim();
      if (given) return { text: given };
      const at = generation;
      put(target.key, { status: 'loading' });
      try {
        const { text } = await deps.transcribe(target.messageId);
        return at === generation ? { text: text.trim() } : null;
      } catch (error) {
        return at === generation ? { error } : null;
      }
    };

    return {
      entries: {},
      suppressed: new Set(),

      autoTranscribe(target) {
        const { entries, suppressed } = get();
        if (entries[target.key] || suppressed.has(target.messageId)) return;
        void fetchText(target).then((result) => {
          if (!result) return;
          if ('text' in result && result.text) return put(target.key, { status: 'done', text: result.text });
          put(target.key, null);
          suppress(target.messageId);
          if ('error' in result) deps.onAutoError(result.error);
        });
      },

      async toggle(target) {
        const entry = get().entries[target.key];
        if (entry?.status === 'loading') return { kind: 'busy' };
        if (entry?.status === 'done') {
          put(target.key, null);
          suppress(target.messageId);
          return { kind: 'hidden' };
        }
        const result = await fetchText(target);
        if (!result) return { kind: 'busy' };
        if ('text' in result && result.text) {
          put(target.key, { status: 'done', text: result.text });
          return { kind: 'shown' };
        }
        put(target.key, null);
        return 'error' in result ? { kind: 'failed', error: result.error } : { kind: 'empty' };
      },

      suppress,

      reset() {
        generation += 1;
        set({ entries: {}, suppressed: new Set() });
      },
    };
  });
}
