import { useCallback, useEffect, useRef } from 'react';
import { useLatest } from '../../../ui/hooks/use-latest';

/** The attribute that names the message a list row shows; rows without it are never reported. */
export const VIEWABLE_ID_ATTRIBUTE = 'data-viewable-id';

type ObserverClass = new (
  callback: IntersectionObserverCallback,
  options: IntersectionObserverInit,
) => Pick<IntersectionObserver, 'observe' | 'unobserve' | 'disconnect'>;

export interface RowViewability {
  observe(node: Element): void;
  unobserve(node: Element): void;
  dispose(): void;
}

/**
 * Watches which rows of a scrolling list show at least a sliver inside it and reports their message ids (in the
 * order the rows entered) whenever that set changes. A row drawn above or below the viewport, as a virtual list
 * draws a few ahead, is not on screen.
 */
export function createRowViewability(
  root: Element,
  onChange: (ids: readonly string[]) => void,
  Observer: ObserverClass = IntersectionObserver,
): RowViewability {
  const shown = new Map<Element, string>();
  const report = () => onChange([...new Set(shown.values())]);
  const observer = new Observer(
    (entries) => {
      let changed = false;
      for (const entry of entries) {
        const id = entry.target.getAttribute(VIEWABLE_ID_ATTRIBUTE);
        if (entry.isIntersecting && id) {
          if (shown.get(entry.target) === id) continue;
          shown.set(entry.target, id);
          changed = true;
        } else if (shown.delete(entry.target)) {
          changed = true;
        }
      }
      if (changed) report();
    },
    { root, threshold: 0 },
  );
  return {
    observe: (node) => observer.observe(node),
    unobserve(node) {
      observer.unobserve(node);
      if (shown.delete(node)) report();
    },
    dispose() {
      observer.disconnect();
      shown.clear();
    },
  };
}

/**
 * The ref for the rows of a list scrolled inside `root`: reports the ids of the rows on screen, and none once the
 * list goes. Rows mount before their list's element is known, so they are kept and observed once it is.
 */
export function useViewableRows(
  root: Element | null,
  onChange: (ids: readonly string[]) => void,
): (node: Element | null) => (() => void) | undefined {
  const latest = useLatest(onChange);
  const rows = useRef(new Set<Element>());
  const tracker = useRef<RowViewability | null>(null);
  useEffect(() => {
    if (!root || typeof IntersectionObserver === 'undefined') return undefined;
    const report = (ids: readonly string[]) => latest.current(ids);
    const current = createRowViewability(root, report);
    tracker.current = current;
    for (const row of rows.current) current.observe(row);
    return () => {
      tracker.current = null;
      current.dispose();
      report([]);
    };
  }, [root, latest]);
  return useCallback((node: Element | null) => {
    if (!node) return undefined;
    rows.current.add(node);
    tracker.current?.observe(node);
    return () => {
      rows.current.delete(node);
      tracker.current?.unobserve(node);
    };
  }, []);
}
