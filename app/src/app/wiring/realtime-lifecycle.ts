import {
  startRealtimeLifecycle,
  subscribeNetworkRecovery,
  type AuthView,
  type ReadonlyStore,
  type RealtimeLifecycleAppState,
  type RealtimeSessionSource,
} from '@lurq/core';
import { useEffect } from 'react';
import { useCore } from '../feature-api/app-services';

/** The signed-in user as the realtime lifecycle sees it: nobody until the session view says "authed". */
export function authSessionSource(view: ReadonlyStore<AuthView>): RealtimeSessionSource {
  return {
    getUserNo: () => {
      const { status, session } = view.getState();
      return status === 'authed' ? (session?.userNo ?? null) : null;
    },
    subscribe: (listener) => view.subscribe(() => listener()),
  };
}

/** Page visibility as the application state; a hidden page (tray, minimised) counts as the background. */
export function subscribePageAppState(listener: (state: RealtimeLifecycleAppState) => void): () => void {
  const report = () => listener(document.visibilityState === 'hidden' ? 'background' : 'active');
  document.addEventListener('visibilitychange', report);
  report();
  return () => document.removeEventListener('visibilitychange', report);
}

/** Opens the realtime connection for the signed-in user and closes it on sign-out; reopens on a switch. */
export function useRealtimeLifecycle(): void {
  const core = useCore();
  useEffect(
    () =>
      startRealtimeLifecycle({
        manager: core.realtime,
        session: authSessionSource(core.auth.store),
        isDesktopShell: core.shell.isDesktopShell(),
        subscribeAppState: subscribePageAppState,
        subscribeNetworkRecovery,
      }),
    [core],
  );
}
