import { launchConfigSchema, type LaunchConfig, type LaunchSettings } from '@lurq/schemas';
import { createStore } from 'zustand/vanilla';
import { getAppBuildConfig, isOverseas } from '../env/app-config.ts';
import { useDebugAccessStore } from '../env/debug-access.ts';
import { useDisplayLocaleStore } from '../i18n/display-locale-store.ts';
import { getServices } from '../services/services.ts';
import { getAppStorage } from '../storage/app-storage.ts';
import { readStoredJson } from '../storage/key-value-storage.ts';
import { perAccountKey } from '../storage/storage-keys.ts';
import { fetchFreshLaunchSettings } from './fresh-launch-settings.ts';
import { callLaunch, callLaunchSettings } from './launch-api.ts';
import { parseContentShare, readDebugEntryFlag } from './launch-settings.ts';

export const LAUNCH_RESULT_STORAGE_BASE = '@lurq/launch_result_v1';
export const LAUNCH_REFRESH_THROTTLE_MS = 20_000;

export const launchResultStorageKey = (userNo: string | null): string =>
  perAccountKey(LAUNCH_RESULT_STORAGE_BASE, userNo);

export interface LaunchState {
  result: LaunchConfig | null;
  fresh: boolean;
  groupRecruitmentEnabled: boolean;
  contentShareEnabled: boolean;
  contentShareExternalEnabled: boolean;
  userId: string | null;
  sync(userNo: string | null): Promise<void>;
  refreshSettings(): Promise<void>;
  reset(): void;
}

const emptySwitches = {
  result: null,
  fresh: false,
  groupRecruitmentEnabled: false,
  contentShareEnabled: false,
  contentShareExternalEnabled: false,
};

// Group recruitment belongs to the cn edition only.
const supportsGroupRecruitment = () => !isOverseas();

function switchesFor(settings: LaunchSettings | null | undefined, userNo: string | null) {
  const contentShare = parseContentShare(settings);
  return {
    groupRecruitmentEnabled: userNo !== null && supportsGroupRecruitment(),
    contentShareEnabled: contentShare.enabled,
    contentShareExternalEnabled: contentShare.externalEnabled,
  };
}

let lastRefresh: { userId: string | null; at: number } | null = null;

export const useLaunchStore = createStore<LaunchState>()((set, get) => ({
  ...emptySwitches,
  userId: null,

  async sync(userNo) {
    if (get().userId !== userNo) {
      set({ ...emptySwitches });
      void useDisplayLocaleStore.getState().switchAccount(userNo);
    }
    set({ userId: userNo });
    const storage = getAppStorage();
    const key = launchResultStorageKey(userNo);

    const cached = await readStoredJson(storage, key, launchConfigSchema);
    if (cached && get().userId === userNo && !get().result) {
      set({ result: cached });
      // a cached copy never switches the display-language choice on
      useDisplayLocaleStore.getState().applyLaunchSetting(cached.settings, { trustGate: false });
    }

    try {
      const requestedAt = Date.now();
      const result = await callLaunch(getServices().httpClient, getAppBuildConfig().version);
      if (get().userId !== userNo) return;
      set({ result, fresh: true, ...switchesFor(result.settings, userNo) });
      useDisplayLocaleStore.getState().applyLaunchSetting(result.settings, { requestedAt });
      await storage.setItem(key, JSON.stringify(result));
      useDebugAccessStore.getState().applyLaunchFlag(readDebugEntryFlag(result.settings));
    } catch {
      // the store keeps what it has
    }
  },

  async refreshSettings() {
    const userNo = get().userId;
    const now = Date.now();
    if (lastRefresh && lastRefresh.userId === userNo && now - lastRefresh.at < LAUNCH_REFRESH_THROTTLE_MS) return;
    // noted before the request, so a failed refresh throttles too
    lastRefresh = { userId: userNo, at: now };
    try {
      const settings = isOverseas()
        ? await fetchFreshLaunchSettings()
        : await callLaunchSettings(getServices().httpClient, getAppBuildConfig().version);
      if (get().userId !== userNo) return;
      const result: LaunchConfig = { ...(get().result ?? {}), settings };
      set({ result, ...switchesFor(settings, userNo) });
      useDisplayLocaleStore.getState().applyLaunchSetting(settings, { adoptMode: false });
      await getAppStorage().setItem(launchResultStorageKey(userNo), JSON.stringify(result));
    } catch {
      // the store keeps what it has
    }
  },

  reset() {
    lastRefresh = null;
    set({ ...emptySwitches, userId: null });
  },
}));
