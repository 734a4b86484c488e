import {
  ensureEnvironmentReady,
  getAppStorage,
  getNetworkStatusForTracking,
  getLocale,
  getWebTrust,
  isDebugToolsEnabled,
  networkSimulation,
  subscribeEnvironmentChange,
  useDebugAccessStore,
  readAiConsentEnabled,
  readSplitLayoutEnabled,
  setAnalyticsSink,
  startNetworkStatusTracking,
  t,
  useAuthStore,
  useLaunchStore,
} from '@lurq/core';
import { useStore } from 'zustand';
import { installAppSources } from '../layout/app-sources';
import { addPostConsentStarter, installLifecycle } from '../layout/feature-lifecycles';
import { useWebIntent } from '../web/web-intent';
import { useLaunchSync } from './use-launch-sync';
import { installNetworkSnapshotReader, trackEvent } from '../telemetry/track';
import { installTranslator } from '../../ui/translate';

function useSession() {
  return useStore(useAuthStore, (s) => s.session);
}

/**
 * Until the island list store exists, the count of non-archived islands comes from the session's own
 * space list, which the session store keeps fresh at every start.
 */
function useSessionIslandCount(): number | null {
  const status = useStore(useAuthStore, (s) => s.status);
  const session = useSession();
  if (status !== 'authed' || !session) return null;
  return session.spaces.filter((space) => space.archived !== true).length;
}

function useLaunchSettings() {
  return useStore(useLaunchStore, (s) => s.result?.settings ?? null);
}

/** Puts the session, launch settings, environment and translations of the core package behind the shell. */
export function installCoreSources(): void {
  installTranslator(
    (key, params) => t(key, params),
    () => getLocale(),
  );
  installNetworkSnapshotReader(() => ({ ...getNetworkStatusForTracking() }));
  // The core package's own events (request failures, start-up) go through the app's one tracking call.
  setAnalyticsSink((event) => void trackEvent(event.name, event.props));
  addPostConsentStarter(() => startNetworkStatusTracking());
  installLifecycle('launchSync', useLaunchSync);
  const webTrust = () => ({ trustedOrigins: getWebTrust() });
  useWebIntent.getState().resetForEnvironment(webTrust());
  subscribeEnvironmentChange(() => useWebIntent.getState().resetForEnvironment(webTrust()));
  installAppSources({
    useAuthStatus: () => useStore(useAuthStore, (s) => s.status),
    useUserNo: () => useSession()?.userNo ?? null,
    bootstrap: () => useAuthStore.getState().bootstrap(),
    ensureEnvironmentReady: () => {
      void ensureEnvironmentReady(getAppStorage()).catch(() => undefined);
      void useDebugAccessStore
        .getState()
        .hydrate()
        .catch(() => undefined);
      void networkSimulation.hydrate().catch(() => undefined);
    },
    useIslandCount: useSessionIslandCount,
    useDevToolsEnabled: () => isDebugToolsEnabled(),
    useSplitLayoutEnabled: () => readSplitLayoutEnabled(useLaunchSettings()),
    useAiConsentEnabled: () => readAiConsentEnabled(useLaunchSettings()),
  });
}
