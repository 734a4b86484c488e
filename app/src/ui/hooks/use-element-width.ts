import { useCallback, useState } from 'react';

/**
 * The width of the element the returned ref is put on, kept up to date while it resizes; `fallback` until it
 * has been measured (and where the page cannot observe sizes).
 */
export function useElementWidth<E extends HTMLElement>(fallback: number): [(element: E | null) => void, number] {
  const [width, setWidth] = useState(fallback);
  const ref = useCallback((element: E | null) => {
    if (!element || typeof ResizeObserver === 'undefined') return;
    const measure = () => {
      const measured = element.getBoundingClientRect().width;
      if (measured > 0) setWidth(measured);
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    // React calls a callback ref with null on unmount; the observer goes with the element.
    return () => observer.disconnect();
  }, []);
  return [ref, width];
}
