import { create } from 'zustand';
import { kvStorage } from '../../ui/storage/kv-storage';
import type { ConsentStatus } from '../layout/shell-phase';

export const PRIVACY_CONSENT_STORAGE_KEY = '@lurq/privacy_consent_v1';
export const PLAY_FIRST_OPEN_KEY = '@lurq/play-install/first-open';

interface ConsentState {
  status: ConsentStatus;
  hydrate: () => void;
  accept: () => Promise<void>;
  decline: () => void;
  reset: () => void;
}

// This edition starts with consent granted; the modal of the consent phase never shows.
export const useConsentStore = create<ConsentState>()((set) => ({
  status: 'granted',
  hydrate: () => set({ status: 'granted' }),
  accept: async () => {
    try {
      await kvStorage.setItem(PRIVACY_CONSENT_STORAGE_KEY, 'granted');
      set({ status: 'granted' });
    } catch {
      set({ status: 'required' });
    }
  },
  // Ending the application is a phone behaviour; the desktop keeps running.
  decline: () => undefined,
  reset: () => set({ status: 'granted' }),
}));
