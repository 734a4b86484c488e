export const DEFAULT_HEARTBEAT_INTERVAL_MS = 25000;
export const LIVENESS_CHECK_PERIOD_MS = 10000;
export const EVENT_ACK_TIMEOUT_MS = 5000;
export const RESYNC_THROTTLE_MS = 3000;

const STALE_MARGIN_MS = 5000;
const MIN_DISCARD_MS = 55000;
const RECONNECT_BASE_MS = 1000;
const RECONNECT_MAX_MS = 30000;
const SYNC_RETRY_DELAYS_MS = [1000, 2000, 4000, 8000, 16000, 30000] as const;

export function staleAfterMs(heartbeatMs: number): number {
  return heartbeatMs + STALE_MARGIN_MS;
}

export function discardAfterMs(heartbeatMs: number): number {
  return Math.max(MIN_DISCARD_MS, 2 * heartbeatMs + STALE_MARGIN_MS);
}

/** Delay before reconnect attempt `attempt` (0-based). */
export function reconnectDelayMs(attempt: number): number {
  return Math.min(RECONNECT_MAX_MS, RECONNECT_BASE_MS * 2 ** attempt);
}

/** Delay after the `failures`-th failed sync run (1-based). */
export function syncRetryDelayMs(failures: number): number {
  const index = Math.min(Math.max(failures, 1), SYNC_RETRY_DELAYS_MS.length) - 1;
  return SYNC_RETRY_DELAYS_MS[index] ?? RECONNECT_MAX_MS;
}
