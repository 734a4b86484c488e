import { launchConfigSchema, type LaunchConfig, type LaunchSettings } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { getAppBuildConfig, isOverseas } from '../env/app-config.ts';
import { useDebugAccessStore } from '../env/debug-access.ts';
import { useDisplayLocaleStore } from '../i18n/display-locale-store.ts';
import type { HttpClient } from '../http/http-types.ts';
import { readStoredJson, type KeyValueStorage } from '../storage/key-value-storage.ts';
import { perAccountKey } from '../storage/storage-keys.ts';
import type { FetchFreshLaunchSettings } from './fresh-launch-settings.ts';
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

export type LaunchStore = StoreApi<LaunchState>;

export interface LaunchStoreDeps {
  httpClient: HttpClient;
  storage: KeyValueStorage;
  fetchFreshLaunchSettings: FetchFreshLaunchSettings;
}

/** `useLaunchStore`: the launch result of the signed-in user (or of nobody), cached per account. */
export function createLaunchStore(deps: LaunchStoreDeps): LaunchStore {
  let lastRefresh: { userId: string | null; at: number } | null = null;
  return createStore<LaunchState>()((set, get) => ({
    ...emptySwitches,
    userId: null,

    async sync(userNo) {
      if (get().userId !== userNo) {
        set({ ...emptySwitches });
        void useDisplayLocaleStore.getState().switchAccount(userNo);
      }
      set({ userId: userNo });
      const { storage } = deps;
      const key = launchResultStorageKey(userNo);

      const cached = await readStoredJson(storage, key, launchConfigSchema);
      if (cached && get().userId === userNo && !get().result) {
        set({ result: cached });
        // a cached copy never switches the display-language choice on
        useDisplayLocaleStore.getState().applyLaunchSetting(cached.settings, { trustGate: false });
      }

      try {
        const requestedAt = Date.now();
        const result = await callLaunch(deps.httpClient, getAppBuildConfig().version);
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
          ? await deps.fetchFreshLaunchSettings()
          : await callLaunchSettings(deps.httpClient, getAppBuildConfig().version);
        if (get().userId !== userNo) return;
        const result: LaunchConfig = { ...(get().result ?? {}), settings };
        set({ result, ...switchesFor(settings, userNo) });
        useDisplayLocaleStore.getState().applyLaunchSetting(settings, { adoptMode: false });
        await deps.storage.setItem(launchResultStorageKey(userNo), JSON.stringify(result));
      } catch {
        // the store keeps what it has
      }
    },

    reset() {
      lastRefresh = null;
      set({ ...emptySwitches, userId: null });
    },
  }));
}
