import type { RealtimeClock, TimerHandle } from '../realtime/clock.ts';
import type { BigOctopusRefreshMode, BigOctopusStore } from './big-octopus-store.ts';

export const BIG_OCTOPUS_POLL_MS = 30000;
export const BIG_OCTOPUS_MAX_RETRIES = 6;

/** The wait before the n-th retry (from 0) of a failed probe: 30 s doubling, at most 5 minutes. */
export function bigOctopusRetryDelayMs(retry: number): number {
  return Math.min(30000 * 2 ** retry, 300000);
}

export interface BigOctopusSyncDeps {
  store: BigOctopusStore;
  clock: RealtimeClock;
  /** Whether the application is in front (the 30 s poll runs only then). */
  isActive(): boolean;
}

/**
 * When the agent's conversation refreshes: account changes, pushes, reconnects, coming to the front, a 30 s poll,
 * and retries of a failed probe (30, 60, 120 ... s, six at most per account).
 */
export function createBigOctopusSync(deps: BigOctopusSyncDeps) {
  const { store, clock } = deps;
  let retries = 0;
  let retryTimer: TimerHandle | null = null;
  let pollTimer: TimerHandle | null = null;
  let generation = 0;

  const gaveUp = () => retries >= BIG_OCTOPUS_MAX_RETRIES && store.getState().status === 'error';
  const stopRetry = () => {
    if (retryTimer !== null) clock.clearTimeout(retryTimer);
    retryTimer = null;
  };

  async function refresh(mode: BigOctopusRefreshMode): Promise<void> {
    const mine = generation;
    await store.getState().refreshBigOctopus(mode);
    if (mine !== generation) return;
    const { status, probeRetryable } = store.getState();
    if (status !== 'error' || !probeRetryable) {
      if (status === 'ready') retries = 0;
      return;
    }
    if (retryTimer !== null || retries >= BIG_OCTOPUS_MAX_RETRIES) return;
    const delay = bigOctopusRetryDelayMs(retries);
    retries += 1;
    retryTimer = clock.setTimeout(() => {
      retryTimer = null;
      void refresh('baseline');
    }, delay);
  }

  return {
    /** Binds the store to the signed-in user and API base (or none) and refreshes. */
    /** Returns the first probe of the account, for those who wait for it. */
    setAccount(userNo: string | null, baseUrl: string): Promise<void> | null {
      generation += 1;
      retries = 0;
      stopRetry();
      store.getState().setBigOctopusAccount(userNo, baseUrl);
      return userNo ? refresh('baseline') : null;
    },
    /** "big_octopus.changed", a realtime "ready" or the network coming back. */
    onSignal(mode: BigOctopusRefreshMode): void {
      if (!gaveUp()) void refresh(mode);
    },
    onActive(): void {
      void refresh('baseline');
    },
    onRoute(path: string): void {
      if (path === '/' && gaveUp()) void refresh('baseline');
    },
    start(): void {
      pollTimer = clock.setInterval(() => {
        if (deps.isActive() && store.getState().summary) void refresh('baseline');
      }, BIG_OCTOPUS_POLL_MS);
    },
    stop(): void {
      generation += 1;
      stopRetry();
      if (pollTimer !== null) clock.clearInterval(pollTimer);
      pollTimer = null;
    },
  };
}

export type BigOctopusSync = ReturnType<typeof createBigOctopusSync>;
