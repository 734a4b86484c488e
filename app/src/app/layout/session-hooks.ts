import { useStore } from 'zustand';
import { useAuthView, useCore } from '../feature-api/app-services';

export const useAuthStatus = () => useAuthView((s) => s.status);
export const useUserNo = () => useAuthView((s) => s.session?.userNo ?? null);

export function useLaunchSettings() {
  return useStore(useCore().launch, (s) => s.result?.settings ?? null);
}

/**
 * The count of non-archived islands, or null while unknown. TODO: read the island list store once it joins the
 * core stores; until then the session's own space list, which every start refreshes, gives the count.
 */
export function useIslandCount(): number | null {
  return useAuthView((s) =>
    s.status === 'authed' && s.session ? s.session.spaces.filter((space) => space.archived !== true).length : null,
  );
}

/** TODO: the conversation store's unread total once it joins the core stores. */
export function useTotalUnread(): number {
  return 0;
}
