import { z } from 'zod';
import type { RealtimeDispatcher } from '../realtime/dispatcher.ts';
import type { PrivateModeController } from './private-mode-controller.ts';
import { lazySchema } from '@lurq/schemas';

export const WS_EVENT_PRIVACY_CHANGED = 'privacy.changed';
export const WS_EVENT_ISLAND_PRIVACY_CHANGED = 'island.privacy.changed';

const islandPrivacyChanged = lazySchema(() => z.object({ spaceNo: z.union([z.string(), z.number()]).nullish() }));

type Subscribe = (listener: () => void) => () => void;

export interface PrivateModeSyncDeps {
  controller: PrivateModeController;
  events: Pick<RealtimeDispatcher, 'on'>;
  /** The application coming back to the front. */
  subscribeAppActive: Subscribe;
  subscribeNetworkRecovery: Subscribe;
  /** Every realtime resync. */
  subscribeResync: Subscribe;
}

/**
 * Keeps the signed-in user's private-mode settings fresh while the session lasts: a forced read at the start,
 * re-reads on the privacy events, and a joined read when the application returns, the network recovers or the
 * realtime connection resyncs. A read that ends in failure while another was asked for meanwhile runs again.
 * Returns the stop; the controller is reset with it.
 */
export function startPrivateModeSync(deps: PrivateModeSyncDeps): () => void {
  const { controller } = deps;
  let live = true;
  let running = 0;
  let askedMeanwhile = false;

  async function refresh(force: boolean): Promise<void> {
    if (running > 0) askedMeanwhile = true;
    running += 1;
    try {
      await controller.getState().refresh(force);
      while (live && askedMeanwhile && controller.getState().failed) {
        askedMeanwhile = false;
        await controller.getState().refresh(true);
      }
    } finally {
      running -= 1;
      if (running === 0) askedMeanwhile = false;
    }
  }

  const request = () => void refresh(false);
  const stops = [
    deps.events.on(WS_EVENT_PRIVACY_CHANGED, z.unknown(), () => {
      if (!live) return;
      controller.getState().invalidate();
      void refresh(false);
    }),
    deps.events.on(WS_EVENT_ISLAND_PRIVACY_CHANGED, islandPrivacyChanged, ({ spaceNo }) => {
      if (!live || spaceNo == null || spaceNo === '') return;
      controller.getState().invalidateIsland(String(spaceNo));
      void controller.getState().refreshIsland(String(spaceNo));
    }),
    deps.subscribeAppActive(request),
    deps.subscribeNetworkRecovery(request),
    deps.subscribeResync(request),
  ];

  controller.getState().invalidate();
  void refresh(true);

  return () => {
    live = false;
    for (const stop of stops) stop();
    controller.getState().reset();
  };
}
