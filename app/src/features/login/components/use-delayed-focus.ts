import { useEffect, useRef } from 'react';

export const ENTRY_FOCUS_DELAY_MS = 300;

/** Focuses the first input inside the returned container once the step has slid in. */
export function useDelayedFocus() {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const timer = setTimeout(() => ref.current?.querySelector('input')?.focus(), ENTRY_FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);
  return ref;
}
