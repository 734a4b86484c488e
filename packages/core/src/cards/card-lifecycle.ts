import type { RealtimeStatus } from '../realtime/client-types.ts';
import type { CardSync } from './card-sync.ts';

export interface CardLifecycleSources {
  subscribeStatus(listener: (status: RealtimeStatus, previous: RealtimeStatus) => void): () => void;
  /** The application came back to the foreground. */
  subscribeForeground?(listener: () => void): () => void;
}

/**
 * Keeps live cards current while something shows them: a realtime connection that comes back after it had been
 * ready reads every card again (spread over a short jitter), and so does a return to the foreground. Reference
 * counted: the first subscriber starts it, the last one to leave stops it.
 */
export function createCardStateLifecycle(sync: CardSync, sources: CardLifecycleSources) {
  let holders = 0;
  let stop: (() => void) | null = null;

  function start(): () => void {
    let wasReady = false;
    const offStatus = sources.subscribeStatus((status, previous) => {
      if (status !== 'ready') return;
      if (wasReady && previous !== 'ready' && previous !== 'stale') sync.invalidateAll('reconnect');
      wasReady = true;
    });
    const offForeground = sources.subscribeForeground?.(() => sync.invalidateAll('foreground'));
    return () => {
      offStatus();
      offForeground?.();
    };
  }

  return function subscribeCardStateLifecycle(): () => void {
    holders += 1;
    if (holders === 1) stop = start();
    let released = false;
    return () => {
      if (released) return;
      released = true;
      holders -= 1;
      if (holders === 0) {
        stop?.();
        stop = null;
      }
    };
  };
}
