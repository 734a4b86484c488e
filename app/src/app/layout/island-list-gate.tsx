import { useEffect } from 'react';
import { useLocation } from 'react-router';
import { LoadFailedPanel } from './bootstrap-failed-panel';
import { useAuthStatus, useIslandCount } from './session-hooks';
import { useAppServices, useCoreStore } from '../feature-api/app-services';
import { useI18n } from '../../ui/i18n/i18n';
import { FullScreenSpinner } from '../../ui/primitives/spinner';

export type IslandGateView = 'none' | 'error' | 'spinner';

export function resolveIslandGate(input: {
  pathname: string;
  status: 'loading' | 'anon' | 'authed';
  islandCount: number | null;
  loadFailed: boolean;
}): IslandGateView {
  if (input.pathname === '/web') return 'none';
  const signedIn = input.status === 'authed';
  if (signedIn && input.loadFailed) return 'error';
  if (input.status === 'loading' || (signedIn && input.islandCount === null)) return 'spinner';
  return 'none';
}

/**
 * What the island-list gate shows over the screens now; the root layout asks for it once, for the gate and for
 * its own phase. A failed load of the own profile, which the first screen also waits for, counts as a failure.
 */
export function useIslandGateView(): IslandGateView {
  const { pathname } = useLocation();
  const { stores } = useAppServices();
  const status = useAuthStatus();
  const profileFailed = useCoreStore('profile', (s) => s.fetched && s.error !== null);
  const islandsFailed = useCoreStore('islands', (s) => s.error);
  const islandsFetched = useCoreStore('islands', (s) => s.fetched);
  // The first screen waits for the island list: load it once per signed-in stretch (and again after Retry).
  useEffect(() => {
    if (status === 'authed' && !islandsFetched) void stores.islands.getState().fetch();
  }, [status, islandsFetched, stores]);
  return resolveIslandGate({
    pathname,
    status,
    islandCount: useIslandCount(),
    loadFailed: profileFailed || islandsFailed,
  });
}

/** Covers the screens until the island list is known (never on "/web"), and offers a retry when a load failed. */
export function IslandListGate({ view }: { view: IslandGateView }) {
  const { t } = useI18n();
  const { stores } = useAppServices();
  if (view === 'spinner') return <FullScreenSpinner />;
  if (view === 'none') return null;
  const retry = () => {
    if (stores.profile.getState().error !== null) {
      stores.profile.getState().retry();
      void stores.profile.getState().fetch();
    }
    if (stores.islands.getState().error) stores.islands.getState().retry();
  };
  return <LoadFailedPanel actions={[{ title: t('common.retry'), onPress: retry }]} />;
}
