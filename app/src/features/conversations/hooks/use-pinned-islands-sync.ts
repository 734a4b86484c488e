import { useEffect, useRef } from 'react';
import { z } from 'zod';
import { useAppServices } from '../../../app/feature-api/app-services';

const pinsChanged = z.object({ revision: z.number().int().nonnegative().optional() });

/**
 * Keeps the pins read while a list shows them: on focus (every time with `refreshOnFocus`, else the first time
 * and while in error); while mounted on the application becoming active, on "island.pins.changed", on realtime
 * resyncs, and on the realtime retry signal while in error.
 */
export function usePinnedIslandsSync(focused: boolean, { refreshOnFocus = true } = {}): void {
  const { core, stores } = useAppServices();
  const pins = stores.islandPins;
  const focusedBefore = useRef(false);

  useEffect(() => {
    void pins.getState().hydrate();
  }, [pins]);

  useEffect(() => {
    if (!focused) return;
    if (refreshOnFocus || !focusedBefore.current || pins.getState().error !== null) void pins.getState().invalidate();
    focusedBefore.current = true;
  }, [focused, refreshOnFocus, pins]);

  useEffect(() => {
    const invalidate = () => void pins.getState().invalidate();
    const onVisibility = () => {
      if (document.visibilityState === 'visible') invalidate();
    };
    document.addEventListener('visibilitychange', onVisibility);
    const stops = [
      core.events.on('island.pins.changed', pinsChanged, invalidate),
      core.realtime.subscribeResync(async () => {
        await pins.getState().invalidate();
        return true;
      }, 'island-pins'),
      core.realtime.subscribeRetryNow(() => {
        if (pins.getState().error !== null) invalidate();
      }),
    ];
    return () => {
      document.removeEventListener('visibilitychange', onVisibility);
      for (const stop of stops) stop();
    };
  }, [core, pins]);
}
