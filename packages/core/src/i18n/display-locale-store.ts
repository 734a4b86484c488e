import { createStore } from 'zustand/vanilla';
import { isCn } from '../env/app-config.ts';
import { getAppStorage } from '../storage/app-storage.ts';
import { perAccountKey } from '../storage/storage-keys.ts';
import { resetDisplayLocaleWriteback } from './display-locale-writeback.ts';
import { isDisplayLocaleMode, type DisplayLocaleMode } from './locales.ts';

export const DISPLAY_LOCALE_MODE_STORAGE_KEY = '@lurq/display_locale_mode_v1:anon';
const DISPLAY_LOCALE_MODE_BASE = '@lurq/display_locale_mode_v1';

export const displayLocaleStorageKey = (accountId: string | null): string =>
  perAccountKey(DISPLAY_LOCALE_MODE_BASE, accountId);

export interface ApplyLaunchSettingOptions {
  /** false for settings refreshes: they only switch the choice on or off. */
  adoptMode?: boolean;
  /** false for the cached launch result: it never switches the choice on. */
  trustGate?: boolean;
  /** When the launch request started; a user choice after it wins. */
  requestedAt?: number;
}

export interface DisplayLocaleState {
  mode: DisplayLocaleMode;
  enabled: boolean;
  hydrated: boolean;
  accountId: string | null;
  selectedAt: number;
  hydrate(): Promise<void>;
  switchAccount(accountId: string | null): Promise<void>;
  setMode(mode: DisplayLocaleMode): void;
  applyLaunchSetting(settings: Record<string, unknown> | null | undefined, options?: ApplyLaunchSettingOptions): void;
  reset(): void;
}

const initial = {
  mode: 'system' as DisplayLocaleMode,
  enabled: false,
  hydrated: false,
  accountId: null,
  selectedAt: 0,
};

async function readStoredMode(accountId: string | null): Promise<DisplayLocaleMode> {
  const text = await getAppStorage().getItem(displayLocaleStorageKey(accountId));
  return isDisplayLocaleMode(text) ? text : 'system';
}

export const useDisplayLocaleStore = createStore<DisplayLocaleState>()((set, get) => ({
  ...initial,

  async hydrate() {
    if (isCn()) {
      set({ mode: 'system', enabled: false, hydrated: true });
      return;
    }
    const { accountId, hydrated } = get();
    if (hydrated) return;
    const mode = await readStoredMode(accountId);
    if (get().accountId === accountId && !get().hydrated) set({ mode, hydrated: true });
  },

  async switchAccount(accountId) {
    if (isCn() || get().accountId === accountId) return;
    resetDisplayLocaleWriteback();
    set({ ...initial, accountId });
    const mode = await readStoredMode(accountId);
    if (get().accountId === accountId && !get().hydrated) set({ mode, hydrated: true });
  },

  setMode(mode) {
    if (isCn()) return;
    const { accountId } = get();
    set({ mode, hydrated: true, selectedAt: Date.now() });
    const storage = getAppStorage();
    void storage.setItem(displayLocaleStorageKey(accountId), mode);
    // the sign-in screen shows the last choice
    if (accountId) void storage.setItem(DISPLAY_LOCALE_MODE_STORAGE_KEY, mode);
  },

  applyLaunchSetting(settings, options = {}) {
    if (isCn()) return;
    if (options.trustGate === false) {
      set({ enabled: false });
      return;
    }
    const entry = settings?.displayLocale;
    if (typeof entry !== 'object' || entry === null || Array.isArray(entry)) {
      set({ enabled: false });
      return;
    }
    const { enabled, mode } = entry as Record<string, unknown>;
    set({ enabled: enabled === true });
    const requestedAt = options.requestedAt ?? 0;
    if (
      enabled === true &&
      options.adoptMode !== false &&
      isDisplayLocaleMode(mode) &&
      requestedAt > get().selectedAt
    ) {
      get().setMode(mode);
    }
  },

  reset() {
    set(initial);
  },
}));
