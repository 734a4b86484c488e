import { useCallback, useEffect, useReducer, useState } from 'react';
import { useLatest } from '../../../ui/hooks/use-latest';
import { isPageActive, monotonicNow, subscribePageActivity } from './page-activity';

export interface OtpDeadline {
  /** Whole seconds left for the current key, rounded up; 0 without a key or deadline. */
  seconds: number;
  /** Starts the countdown for the given key (the current one by default); nothing without a key. */
  start(seconds: number, forKey?: string | null): void;
}

const TICK_MS = 1000;

/**
 * Resend deadlines per destination key, kept for the life of the screen. While enabled and the key's
 * deadline lies ahead, the owner re-renders at most once a second; a hidden page pauses the ticks.
 */
export function useOtpDeadline(key: string | null, enabled: boolean, now: () => number = monotonicNow): OtpDeadline {
  const [deadlines, setDeadlines] = useState<ReadonlyMap<string, number>>(() => new Map());
  const [, rerender] = useReducer((n: number) => n + 1, 0);
  const keyRef = useLatest(key);

  const deadline = key === null ? undefined : deadlines.get(key);
  const left = deadline === undefined ? 0 : deadline - now();
  const seconds = left > 0 ? Math.ceil(left / 1000) : 0;

  useEffect(() => {
    if (!enabled || deadline === undefined) return undefined;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const schedule = () => {
      clearTimeout(timer);
      timer = undefined;
      const remaining = deadline - now();
      if (remaining <= 0 || !isPageActive()) return;
      // wake at the next whole-second step, never later than a second from now
      const step = remaining % TICK_MS || TICK_MS;
      timer = setTimeout(() => {
        rerender();
        schedule();
      }, step);
    };
    schedule();
    const unsubscribe = subscribePageActivity(() => {
      rerender();
      schedule();
    });
    return () => {
      clearTimeout(timer);
      unsubscribe();
    };
  }, [enabled, deadline, now]);

  const start = useCallback(
    (secs: number, forKey?: string | null) => {
      const target = forKey === undefined ? keyRef.current : forKey;
      if (target === null || !(secs > 0)) return;
      const at = now();
      setDeadlines((current) => {
        const next = new Map([...current].filter(([, d]) => d > at));
        next.set(target, at + secs * 1000);
        return next;
      });
    },
    [now, keyRef],
  );

  return { seconds, start };
}
