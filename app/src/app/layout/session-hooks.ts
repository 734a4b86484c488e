import { useStore } from 'zustand';
import { totalUnread } from '@lurq/core';
import { useAuthView, useCore, useCoreStore } from '../feature-api/app-services';

export const useAuthStatus = () => useAuthView((s) => s.status);
export const useUserNo = () => useAuthView((s) => s.session?.userNo ?? null);

export function useLaunchSettings() {
  return useStore(useCore().launch, (s) => s.result?.settings ?? null);
}

export { useIslandCount } from '../feature-api/app-services';

/** Unread messages of every group and private AI chat, for the tab bar. */
export function useTotalUnread(): number {
  const groups = useCoreStore('conversations', (s) => s.groups);
  return totalUnread(groups);
}
