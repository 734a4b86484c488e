import {
  getAppBuildConfig,
  getServices,
  isNetworkConnected,
  realtimeManager,
  resolveWsUrl,
  setAppRealtimeWiring,
  startRealtimeLifecycle,
  subscribeNetworkRecovery,
  useAuthStore,
  type RealtimeLifecycleAppState,
  type RealtimeSessionSource,
} from '@lurq/core';
import { useEffect } from 'react';
import { installLifecycle } from '../layout/feature-lifecycles';
import { safeTrack } from '../telemetry/track';

/** The signed-in user as the realtime lifecycle sees it: nobody until the auth store says "authed". */
export const authSessionSource: RealtimeSessionSource = {
  getUserNo: () => {
    const { status, session } = useAuthStore.getState();
    return status === 'authed' ? (session?.userNo ?? null) : null;
  },
  subscribe: (listener) => useAuthStore.subscribe(() => listener()),
};

/** Page visibility as the application state; a hidden page (tray, minimised) counts as the background. */
export function subscribePageAppState(listener: (state: RealtimeLifecycleAppState) => void): () => void {
  const report = () => listener(document.visibilityState === 'hidden' ? 'background' : 'active');
  document.addEventListener('visibilitychange', report);
  report();
  return () => document.removeEventListener('visibilitychange', report);
}

/** Hands the page's realtime manager its connection settings and mounts the lifecycle that opens and closes it. */
export function installRealtime(isDesktopShell: boolean): void {
  setAppRealtimeWiring({
    wsBaseUrl: resolveWsUrl,
    appVersion: getAppBuildConfig().version,
    getAccessToken: () => getServices().authController.getSession()?.accessToken ?? null,
    isDesktopShell,
    isNetworkConnected,
    track: (name, props) => void safeTrack(name, props),
  });
  installLifecycle('realtimeLifecycle', function useRealtimeLifecycle() {
    useEffect(
      () =>
        startRealtimeLifecycle({
          manager: realtimeManager,
          session: authSessionSource,
          isDesktopShell,
          subscribeAppState: subscribePageAppState,
          subscribeNetworkRecovery,
        }),
      [],
    );
  });
}
