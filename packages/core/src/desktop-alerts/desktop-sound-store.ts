import { createStore, type StoreApi } from 'zustand/vanilla';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';

export const DESKTOP_SOUND_STORAGE_KEY = '@lurq/desktop_message_sound_v1';

export interface DesktopSoundState {
  /** Whether a new message plays the sound on this device. */
  enabled: boolean;
  hydrated: boolean;
  /** Reads the stored choice once; later calls answer the same read. */
  hydrate(): Promise<void>;
  /** Keeps the choice: no entry means on, "0" off. A failed write is dropped. */
  setEnabled(enabled: boolean): Promise<void>;
  reset(): void;
}

export type DesktopSoundStore = StoreApi<DesktopSoundState>;

/** `useDesktopSoundStore`: the new-message sound switch of this device. */
export function createDesktopSoundStore(storage: KeyValueStorage): DesktopSoundStore {
  let reading: Promise<void> | null = null;
  return createStore<DesktopSoundState>()((set, get) => ({
    enabled: true,
    hydrated: false,

    hydrate() {
      if (get().hydrated) return Promise.resolve();
      const read = (reading ??= storage.getItem(DESKTOP_SOUND_STORAGE_KEY).then((value) => {
        // A choice made while the read was out wins over the stored one.
        if (reading === read && !get().hydrated) set({ enabled: value !== '0', hydrated: true });
      }));
      return read;
    },

    async setEnabled(enabled) {
      set({ enabled, hydrated: true });
      if (enabled) await storage.removeItem(DESKTOP_SOUND_STORAGE_KEY);
      else await storage.setItem(DESKTOP_SOUND_STORAGE_KEY, '0');
    },

    reset() {
      reading = null;
      set({ enabled: true, hydrated: false });
    },
  }));
}
