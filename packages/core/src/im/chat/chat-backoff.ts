const BACKOFF_MS = [1000, 2000, 4000, 8000, 16000, 30000] as const;

/** Wait before retry number `attempt` (1-based): 1, 2, 4, 8, 16 s, then 30 s. */
export function chatRetryDelayMs(attempt: number): number {
  const index = Math.min(Math.max(attempt, 1), BACKOFF_MS.length) - 1;
  return BACKOFF_MS[index] ?? 30000;
}

export const PAGE_SIZE = 100;
export const AROUND_PER_SIDE = 20;
export const DETACHED_PAGE_SIZE = 30;
export const MERGE_SETTLE_MS = 150;
export const CHAT_POLL_INTERVAL_MS = 4000;
export const UNREAD_JUMP_MIN = 10;
export const UNREAD_WINDOW_SYNC_TIMEOUT_MS = 5000;
