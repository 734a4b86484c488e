import { createBigOctopusSync, resolveApiBaseUrl, systemClock } from '@lurq/core';
import { bigOctopusChangedSchema } from '@lurq/schemas';
import { useEffect, useMemo } from 'react';
import { useLocation } from 'react-router';
import { useAppServices, useAuthView } from '../../../app/feature-api/app-services';

const inFront = () => document.visibilityState === 'visible';

/**
 * `useBigOctopusSync`, mounted by the root layout: keeps the agent's conversation of the signed-in user current
 * (account changes, its realtime event, reconnects, coming to the front, a 30 s poll, retries).
 */
export function useBigOctopusSync(): void {
  const { core, stores } = useAppServices();
  const userNo = useAuthView((view) => (view.status === 'authed' ? (view.session?.userNo ?? null) : null));
  const baseUrl = resolveApiBaseUrl();
  const path = useLocation().pathname;
  const sync = useMemo(
    () => createBigOctopusSync({ store: stores.bigOctopus, clock: systemClock, isActive: inFront }),
    [stores],
  );

  useEffect(() => {
    sync.start();
    const onFront = () => {
      if (inFront()) sync.onActive();
    };
    const onOnline = () => sync.onSignal('baseline');
    document.addEventListener('visibilitychange', onFront);
    window.addEventListener('online', onOnline);
    const stops = [
      core.events.on('big_octopus.changed', bigOctopusChangedSchema, () => sync.onSignal('realtime')),
      core.realtime.subscribeStatus((status) => {
        if (status === 'ready') sync.onSignal('baseline');
      }),
    ];
    return () => {
      sync.stop();
      document.removeEventListener('visibilitychange', onFront);
      window.removeEventListener('online', onOnline);
      stops.forEach((stop) => stop());
    };
  }, [core, sync]);

  useEffect(() => {
    const first = sync.setAccount(userNo, baseUrl);
    if (first) stores.bigOctopusProbe.trackFirstProbe(first);
  }, [sync, stores, userNo, baseUrl]);

  useEffect(() => sync.onRoute(path), [sync, path]);
}
