import type { KeyValueStorage } from '@lurq/core';
import { create } from 'zustand';
import type { ConsentStatus } from '../layout/shell-phase';

export const PRIVACY_CONSENT_STORAGE_KEY = '@lurq/privacy_consent_v1';
export const PLAY_FIRST_OPEN_KEY = '@lurq/play-install/first-open';

interface ConsentState {
  status: ConsentStatus;
  hydrate: () => void;
  accept: (storage: KeyValueStorage) => Promise<void>;
  decline: () => void;
  reset: () => void;
}

// This edition starts with consent granted; the modal of the consent phase never shows.
export const useConsentStore = create<ConsentState>()((set) => ({
  status: 'granted',
  hydrate: () => set({ status: 'granted' }),
  // The storage never rejects; the consent counts only when it reads back as written.
  accept: async (storage) => {
    await storage.setItem(PRIVACY_CONSENT_STORAGE_KEY, 'granted');
    const kept = (await storage.getItem(PRIVACY_CONSENT_STORAGE_KEY)) === 'granted';
    set({ status: kept ? 'granted' : 'required' });
  },
  // Ending the application is a phone behaviour; the desktop keeps running.
  decline: () => undefined,
  reset: () => set({ status: 'granted' }),
}));
