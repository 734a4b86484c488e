import { systemClock, type RealtimeClock, type TimerHandle } from './clock.ts';
import { syncRetryDelayMs } from './timing.ts';

/** What sets a route off: "resync" (full rerun after reconnect), "poll", "ws" or any other caller name. */
export type ResyncTrigger = string;

export interface ResyncRunContext {
  /** Failed attempts so far in the current series. */
  attempt: number;
  /** True for the first run after a "resync" trigger. */
  full: boolean;
  trigger: ResyncTrigger;
}

/** Resolves false (or rejects) to report a failure. */
export type ResyncRun = (context: ResyncRunContext) => Promise<boolean | void> | boolean | void;

export type ResyncRouteReport =
  | { kind: 'recovered'; route: string; trigger: ResyncTrigger; attempts: number; elapsedMs: number }
  | { kind: 'abandoned'; route: string; reason: string; attempts: number; elapsedMs: number; error: unknown };

export interface ResyncRouteOptions {
  route: string;
  run: ResyncRun;
  canAttempt: () => boolean;
  maxAttempts: () => number;
  onReport?: (report: ResyncRouteReport) => void;
  clock?: RealtimeClock;
}

export interface ResyncRoute {
  readonly route: string;
  trigger(kind: ResyncTrigger): void;
  retryNow(): void;
  cancel(reason: string): void;
  /** Cancels with reason "leave" and ignores everything afterwards. */
  stop(): void;
}

/** The forward-sync machine of one route: one run at a time, one queued rerun, backoff on failure, a cap. */
export function createResyncRoute(options: ResyncRouteOptions): ResyncRoute {
  const clock = options.clock ?? systemClock;
  let generation = 0;
  let inFlight = false;
  let rerun = false;
  let fullNext = false;
  let lastTrigger: ResyncTrigger = 'resync';
  let failures = 0;
  let firstFailureAt = 0;
  let lastError: unknown = null;
  let retryPending = false;
  let retryTimer: TimerHandle | null = null;
  let capped = false;
  let stopped = false;

  function report(entry: ResyncRouteReport): void {
    try {
      options.onReport?.(entry);
    } catch {
      // Reporting never disturbs syncing.
    }
  }

  function elapsed(): number {
    return clock.now() - firstFailureAt;
  }

  function abandon(reason: string, error: unknown): void {
    report({ kind: 'abandoned', route: options.route, reason, attempts: failures, elapsedMs: elapsed(), error });
  }

  function clearRetryTimer(): void {
    if (retryTimer !== null) clock.clearTimeout(retryTimer);
    retryTimer = null;
  }

  function resetSeries(): void {
    failures = 0;
    firstFailureAt = 0;
    lastError = null;
    retryPending = false;
  }

  function scheduleRetry(delay: number): void {
    retryTimer = clock.setTimeout(() => {
      retryTimer = null;
      if (options.canAttempt()) start(lastTrigger);
      else scheduleRetry(delay);
    }, delay);
  }

  function succeeded(trigger: ResyncTrigger): void {
    inFlight = false;
    if (failures > 0) {
      report({ kind: 'recovered', route: options.route, trigger, attempts: failures, elapsedMs: elapsed() });
    }
    resetSeries();
    if (rerun) {
      rerun = false;
      start(lastTrigger);
    }
  }

  function failed(error: unknown): void {
    inFlight = false;
    rerun = false;
    failures += 1;
    if (failures === 1) firstFailureAt = clock.now();
    lastError = error;
    retryPending = true;
    if (failures >= options.maxAttempts()) {
      retryPending = false;
      capped = true;
      abandon('cap', error);
      return;
    }
    scheduleRetry(syncRetryDelayMs(failures));
  }

  function start(trigger: ResyncTrigger): void {
    clearRetryTimer();
    inFlight = true;
    const runGeneration = generation;
    const full = fullNext;
    fullNext = false;
    const context: ResyncRunContext = { attempt: failures, full, trigger };
    new Promise<boolean | void>((resolve) => resolve(options.run(context))).then(
      (ok) => {
        if (runGeneration !== generation) return;
        if (ok === false) failed(new Error(`resync route ${options.route} reported failure`));
        else succeeded(trigger);
      },
      (error: unknown) => {
        if (runGeneration === generation) failed(error);
      },
    );
  }

  function cancel(reason: string): void {
    clearRetryTimer();
    generation += 1;
    if (failures > 0) {
      abandon(reason, lastError);
    }
    inFlight = false;
    rerun = false;
    fullNext = false;
    capped = false;
    resetSeries();
  }

  return {
    route: options.route,
    trigger(kind) {
      if (stopped) return;
      if (kind === 'poll') {
        if (!inFlight && !retryPending && !capped) start(kind);
        return;
      }
      capped = false;
      lastTrigger = kind;
      if (kind === 'resync') fullNext = true;
      if (inFlight) rerun = true;
      else start(kind);
    },
    retryNow() {
      if (!stopped && retryPending && !inFlight) start(lastTrigger);
    },
    cancel(reason) {
      if (!stopped) cancel(reason);
    },
    stop() {
      if (stopped) return;
      cancel('leave');
      stopped = true;
    },
  };
}
