import { createStore } from 'zustand/vanilla';
import { getAppStorage } from '../storage/app-storage.ts';
import { getCurrentEnvironment } from './environment.ts';

export const DEBUG_TOOLS_BUILD_ENABLED = false;
export const DEBUG_UNLOCK_STORAGE_KEY = '@lurq/debug_unlocked_v1';

export interface DebugAccessState {
  unlocked: boolean;
  hydrated: boolean;
  hydrate(): Promise<void>;
  applyLaunchFlag(flag: boolean | undefined): void;
  reset(): void;
}

export const useDebugAccessStore = createStore<DebugAccessState>()((set, get) => ({
  unlocked: false,
  hydrated: false,

  async hydrate() {
    if (get().hydrated) return;
    const text = await getAppStorage().getItem(DEBUG_UNLOCK_STORAGE_KEY);
    // a launch flag that arrived meanwhile wins over the stored mark
    if (!get().hydrated) set({ unlocked: text === 'true', hydrated: true });
  },

  applyLaunchFlag(flag) {
    if (typeof flag !== 'boolean') return;
    const changed = flag !== get().unlocked;
    set({ unlocked: flag, hydrated: true });
    if (!changed) return;
    const storage = getAppStorage();
    void (flag ? storage.setItem(DEBUG_UNLOCK_STORAGE_KEY, 'true') : storage.removeItem(DEBUG_UNLOCK_STORAGE_KEY));
  },

  reset() {
    set({ unlocked: false, hydrated: false });
  },
}));

/** On with the build flag, the unlock, or any environment but "prod". */
export function isDebugToolsEnabled(): boolean {
  return DEBUG_TOOLS_BUILD_ENABLED || useDebugAccessStore.getState().unlocked || getCurrentEnvironment() !== 'prod';
}
