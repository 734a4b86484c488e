import { useEffect } from 'react';

export const REACHABILITY_POLL_MS = 60_000;

/**
 * While the chat of a listed island is in front, the app is in the foreground and the island is not gone,
 * the island list (with its reachability) is read again every 60 s.
 */
export function useReachabilityPoll(active: boolean, refresh: () => void): void {
  useEffect(() => {
    if (!active) return undefined;
    const timer = window.setInterval(() => {
      if (document.visibilityState === 'visible') refresh();
    }, REACHABILITY_POLL_MS);
    return () => window.clearInterval(timer);
  }, [active, refresh]);
}
