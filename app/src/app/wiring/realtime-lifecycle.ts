import {
  startConversationPrefetch,
  startMessagingOnCore,
  startRealtimeLifecycle,
  subscribeNetworkRecovery,
  type AuthView,
  type ReadonlyStore,
  type RealtimeLifecycleAppState,
  type RealtimeSessionSource,
} from '@lurq/core';
import { useEffect } from 'react';
import { showToast } from '../../ui/toast/toast-store';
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

/**
 * Opens the realtime connection for the signed-in user and closes it on sign-out; reopens on a switch. Beside it
 * the messaging core follows the connection: event routing into the cache and the list, warm pull, the list poll
 * while the socket is down, kept sends resent at sign-in, and the flush before the shell quits.
 */
export function useRealtimeLifecycle(): void {
  const core = useCore();
  useEffect(() => {
    const session = authSessionSource(core.auth.store);
    const stops = [
      startMessagingOnCore(core, {
        session,
        subscribeAppState: subscribePageAppState,
        onNotice: (text) => showToast(text),
      }),
      startRealtimeLifecycle({
        manager: core.realtime,
        session,
        isDesktopShell: core.shell.isDesktopShell(),
        subscribeAppState: subscribePageAppState,
        subscribeNetworkRecovery,
      }),
    ];
    return () => {
      for (const stop of stops) stop();
    };
  }, [core]);
}

/** Fills the cache with the newest conversations once per signed-in user when the launch settings ask for it. */
export function useConversationPrefetch(): void {
  const core = useCore();
  useEffect(
    () =>
      startConversationPrefetch(core.messaging, {
        subscribeLaunch: (listener) => core.launch.subscribe(() => listener()),
      }),
    [core],
  );
}
