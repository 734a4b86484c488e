import { startPrivateModeSync, subscribeEnvironmentChange, subscribeNetworkRecovery } from '@lurq/core';
import { useEffect, useState } from 'react';
import { useAppServices, useAuthView } from '../../../app/feature-api/app-services';

/** The page coming back to the front (from the tray, or un-minimised). */
function subscribePageActive(listener: () => void): () => void {
  const report = () => {
    if (document.visibilityState === 'visible') listener();
  };
  document.addEventListener('visibilitychange', report);
  return () => document.removeEventListener('visibilitychange', report);
}

/**
 * Keeps the private-mode settings of the signed-in user fresh: started per user and environment, stopped (and the
 * controller reset) when either changes or the session ends.
 */
export function usePrivateModeSync(): void {
  const { core, stores } = useAppServices();
  const userNo = useAuthView((view) => (view.status === 'authed' ? (view.session?.userNo ?? null) : null));
  const [environment, setEnvironment] = useState(0);

  useEffect(() => subscribeEnvironmentChange(() => setEnvironment((n) => n + 1)), []);

  useEffect(() => {
    if (userNo === null) {
      stores.privateMode.getState().reset();
      return undefined;
    }
    return startPrivateModeSync({
      controller: stores.privateMode,
      events: core.events,
      subscribeAppActive: subscribePageActive,
      subscribeNetworkRecovery,
      subscribeResync: (listener) =>
        core.realtime.subscribeResync(() => {
          listener();
          return true;
        }, 'privateMode'),
    });
  }, [core, stores, userNo, environment]);
}
