import { createStore, type StoreApi } from 'zustand/vanilla';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';

export const VOICE_AUTO_TRANSCRIPT_STORAGE_KEY = '@lurq/voice_auto_transcript_v1';

export interface VoiceAutoTranscriptState {
  /** On until the user turns it off. */
  enabled: boolean;
  hydrated: boolean;
  hydrate(): Promise<void>;
  setEnabled(enabled: boolean): void;
  reset(): void;
}

/** The per-device switch for automatic transcripts; only a stored "0" turns it off. */
export function createVoiceAutoTranscriptStore(storage: KeyValueStorage): StoreApi<VoiceAutoTranscriptState> {
  let loading: Promise<void> | null = null;
  let changed = false;
  return createStore<VoiceAutoTranscriptState>()((set) => ({
    enabled: true,
    hydrated: false,
    hydrate() {
      loading ??= storage.getItem(VOICE_AUTO_TRANSCRIPT_STORAGE_KEY).then((value) => {
        // a choice made while the stored one was still loading wins
        if (!changed) set({ enabled: value !== '0' });
        set({ hydrated: true });
      });
      return loading;
    },
    setEnabled(enabled) {
      changed = true;
      set({ enabled });
      void storage.setItem(VOICE_AUTO_TRANSCRIPT_STORAGE_KEY, enabled ? '1' : '0');
    },
    // a device setting: it outlives the account
    reset() {},
  }));
}
