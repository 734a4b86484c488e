import { useLayoutEffect, useRef } from 'react';

/**
 * A ref that follows the latest committed value, for handlers and timers that must not be recreated when the
 * value changes. Updated after commit, so render never writes a ref.
 */
export function useLatest<T>(value: T): { readonly current: T } {
  const ref = useRef(value);
  useLayoutEffect(() => {
    ref.current = value;
  });
  return ref;
}
