import { useEffect } from 'react';
import { useLatest } from '../../../ui/hooks/use-latest';

export const WAITING_POLL_MS = 8000;

const pageActive = () => document.visibilityState === 'visible';

/**
 * While the group waits and the screen is in front, reads it again every 8 s (only while the application is
 * active) and at once when the application becomes active again.
 */
export function useWaitingPoll(waiting: boolean, focused: boolean, reread: () => void) {
  const latest = useLatest(reread);
  useEffect(() => {
    if (!waiting || !focused) return undefined;
    const timer = setInterval(() => {
      if (pageActive()) latest.current();
    }, WAITING_POLL_MS);
    const onVisible = () => {
      if (pageActive()) latest.current();
    };
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      clearInterval(timer);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, [waiting, focused, latest]);
}
