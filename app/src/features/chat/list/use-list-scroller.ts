import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { useLatest } from '../../../ui/hooks/use-latest';
import type { ChatRow } from '../rows/chat-row-types';
import { bucketSizeEstimate, createChatRowSizeClassifier } from '../rows/size-bucket';
import { anchoredScrollTop, keyboardScrollDelta, NEAR_BOTTOM_PX, OLDER_SPINNER_ROW_PX } from './scroll-policy';
import { useListVirtualizer, type ListVirtualizer } from './use-list-virtualizer';

export const OLDER_LOADER_ID = '__older__';
export type ListItem = ChatRow | { kind: 'older-loader'; id: typeof OLDER_LOADER_ID };

const AVERAGE_ROW_PX = 48;
/** A pause of the wheel this long ends one gesture; the next wheel step starts another. */
const WHEEL_GESTURE_GAP_MS = 200;

export interface ScrollerEvents {
  /** After every scroll (and on mount): distance from the newest edge, viewport and content heights. */
  onScroll(metrics: ListMetrics): void;
  /** A new drag, wheel burst or keyboard step begins. */
  onGestureStart(): void;
  /** A drag or a wheel burst ended (the list stopped moving under the person's hand). */
  onGestureEnd(metrics: ListMetrics): void;
  /** After every commit of the list, the screen's or the list's own (rows measured or scrolled into view). */
  onLayout(): void;
}

export interface ListMetrics {
  /** 0 at the newest edge. */
  distanceFromEnd: number;
  /** 0 at the oldest edge. */
  distanceFromStart: number;
  viewportH: number;
  contentH: number;
}

export interface ListScroller {
  scrollRef: RefObject<HTMLDivElement | null>;
  /** The list element once it is in the page (the chat shows a skeleton before it). */
  scrollElement: HTMLDivElement | null;
  /** The ref the scrolling element takes. */
  attach(element: HTMLDivElement | null): void;
  virtualizer: ListVirtualizer;
  items: readonly ListItem[];
  nearBottom: boolean;
  metrics(): ListMetrics;
  isDragging(): boolean;
  scrollToEnd(animated: boolean): void;
  /** Brings a row to the middle of the viewport (its top when it is taller than the viewport). */
  scrollToRow(id: string): boolean;
  /** The row nearest the middle of the viewport that matches. */
  rowNearestMiddle(match: (row: ChatRow) => boolean): ChatRow | null;
  onKeyDown(event: KeyboardEvent): void;
  /** The list drew: its content may have another height now. */
  laidOut(): void;
}

/**
 * The virtual list's mechanics: rows measured as they render, estimated by their size class until then, kept
 * in place when older rows are put above (the list is anchored to its reading position), and the scroll,
 * gesture and keyboard facts the chat's scrolling rules act on.
 */
export function useListScroller(
  rows: readonly ChatRow[],
  options: { loadingOlder: boolean; drawDistance: number; rowWidth: number },
  events: ScrollerEvents,
): ListScroller {
  const scrollRef = useRef<HTMLDivElement | null>(null);
  const [scrollElement, setScrollElement] = useState<HTMLDivElement | null>(null);
  const attach = useCallback((element: HTMLDivElement | null) => {
    scrollRef.current = element;
    setScrollElement(element);
  }, []);
  const classify = useMemo(() => createChatRowSizeClassifier(), []);
  const learned = useRef(new Map<string, { total: number; count: number }>());
  const items = useMemo<ListItem[]>(
    () => (options.loadingOlder ? [{ kind: 'older-loader', id: OLDER_LOADER_ID }, ...rows] : [...rows]),
    [rows, options.loadingOlder],
  );
  const { rowWidth } = options;
  const bucketOf = useCallback(
    (item: ListItem | undefined) =>
      !item ? 'divider' : item.kind === 'older-loader' ? 'loader' : classify(item, rowWidth),
    [classify, rowWidth],
  );
  // A row keeps the estimate it was first given until it is measured: a better average learned later must
  // not move the unmeasured rows above the reader.
  const given = useRef(new Map<string, number>());
  const estimateSize = useCallback(
    (index: number) => {
      const item = items[index];
      const bucket = bucketOf(item);
      if (bucket === 'loader') return OLDER_SPINNER_ROW_PX;
      const key = item?.id;
      const kept = key === undefined ? undefined : given.current.get(key);
      if (kept !== undefined) return kept;
      const seen = learned.current.get(bucket);
      const estimate = seen ? seen.total / seen.count : bucketSizeEstimate(bucket);
      if (key !== undefined) given.current.set(key, estimate);
      return estimate;
    },
    [bucketOf, items],
  );
  // a new key function rebuilds every offset: only when the rows change
  const getItemKey = useCallback((index: number) => items[index]?.id ?? index, [items]);

  const virtualizer = useListVirtualizer({
    count: items.length,
    getScrollElement: () => scrollRef.current,
    estimateSize,
    getItemKey,
    overscan: Math.ceil(options.drawDistance / AVERAGE_ROW_PX),
    paddingStart: 8,
    paddingEnd: 12,
    measureElement: (element, entry) => {
      // the observer's box when it reports one: reading the layout again for every row costs a reflow each
      const box = entry?.borderBoxSize?.[0];
      const size = box ? box.blockSize : element.getBoundingClientRect().height;
      const index = Number(element.getAttribute('data-index'));
      const bucket = bucketOf(items[index]);
      if (bucket !== 'loader' && size > 0) {
        const seen = learned.current.get(bucket) ?? { total: 0, count: 0 };
        // a running mean of what rows of this class measured, so unseen rows start near their real size
        if (seen.count < 200) learned.current.set(bucket, { total: seen.total + size, count: seen.count + 1 });
      }
      return size;
    },
  });

  const metrics = useCallback((): ListMetrics => {
    const element = scrollRef.current;
    if (!element) return { distanceFromEnd: 0, distanceFromStart: 0, viewportH: 0, contentH: 0 };
    const viewportH = element.clientHeight;
    const contentH = element.scrollHeight;
    return {
      distanceFromEnd: Math.max(0, contentH - viewportH - element.scrollTop),
      distanceFromStart: Math.max(0, element.scrollTop),
      viewportH,
      contentH,
    };
  }, []);

  // The reading position: the first row reaching into the viewport, its start and the list's position then.
  // Rows put above it (an older page, the loading row) must not move it.
  const readingAnchor = useRef<{ key: string; start: number; scrollTop: number } | null>(null);
  const recordAnchor = useCallback(() => {
    const element = scrollRef.current;
    if (!element) return;
    const top = element.scrollTop;
    const measured = virtualizer.measurementsCache;
    // the first row ending below the top edge; the loading row comes and goes, so it never anchors
    let low = 0;
    let high = measured.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (measured[middle]!.end > top) high = middle;
      else low = middle + 1;
    }
    let item = measured[low];
    if (item?.key === OLDER_LOADER_ID) item = measured[low + 1];
    readingAnchor.current = item ? { key: String(item.key), start: item.start, scrollTop: top } : null;
  }, [virtualizer]);
  const firstKey = items[0]?.id ?? null;
  const lastFirstKey = useRef(firstKey);
  useLayoutEffect(() => {
    const element = scrollRef.current;
    const anchor = readingAnchor.current;
    if (element && anchor && firstKey !== lastFirstKey.current) {
      const index = items.findIndex((item) => item.id === anchor.key);
      const measured = index >= 0 ? virtualizer.measurementsCache[index] : undefined;
      if (measured) {
        const next = anchoredScrollTop({ anchor, start: measured.start, live: element.scrollTop });
        if (Math.abs(next - element.scrollTop) >= 0.5) {
          element.scrollTop = next;
        }
      }
    }
    lastFirstKey.current = firstKey;
    recordAnchor();
  });

  const [nearBottom, setNearBottom] = useState(true);
  const dragging = useRef(false);
  const wheelTimer = useRef<number | null>(null);
  const latestEvents = useLatest(events);

  useEffect(() => {
    const element = scrollElement;
    if (!element) return undefined;
    const onScroll = () => {
      recordAnchor();
      const now = metrics();
      setNearBottom(now.distanceFromEnd <= NEAR_BOTTOM_PX);
      latestEvents.current.onScroll(now);
    };
    const onPointerDown = (event: PointerEvent) => {
      if (event.button !== 0) return;
      dragging.current = true;
      latestEvents.current.onGestureStart();
      const onUp = () => {
        window.removeEventListener('pointerup', onUp);
        window.removeEventListener('pointercancel', onUp);
        dragging.current = false;
        latestEvents.current.onGestureEnd(metrics());
      };
      window.addEventListener('pointerup', onUp);
      window.addEventListener('pointercancel', onUp);
    };
    const onWheel = () => {
      if (wheelTimer.current === null) latestEvents.current.onGestureStart();
      else window.clearTimeout(wheelTimer.current);
      wheelTimer.current = window.setTimeout(() => {
        wheelTimer.current = null;
        latestEvents.current.onGestureEnd(metrics());
      }, WHEEL_GESTURE_GAP_MS);
    };
    element.addEventListener('scroll', onScroll, { passive: true });
    element.addEventListener('pointerdown', onPointerDown);
    element.addEventListener('wheel', onWheel, { passive: true });
    onScroll();
    return () => {
      element.removeEventListener('scroll', onScroll);
      element.removeEventListener('pointerdown', onPointerDown);
      element.removeEventListener('wheel', onWheel);
      if (wheelTimer.current !== null) window.clearTimeout(wheelTimer.current);
      wheelTimer.current = null;
    };
  }, [scrollElement, metrics, latestEvents, recordAnchor]);

  const scrollToEnd = useCallback(
    (animated: boolean) => {
      const element = scrollRef.current;
      if (!element || items.length === 0) return;
      // the browser's own scroll: rows measured on the way change the end, and the list follows it again
      if (animated) element.scrollTo({ top: element.scrollHeight, behavior: 'smooth' });
      else element.scrollTop = element.scrollHeight;
      // the reading position is the newest edge now, before the scroll event says so
      recordAnchor();
      if (!animated) latestEvents.current.onScroll(metrics());
    },
    [items, recordAnchor, latestEvents, metrics],
  );

  const scrollToRow = useCallback(
    (id: string) => {
      const index = items.findIndex((item) => item.id === id);
      if (index < 0) return false;
      const element = scrollRef.current;
      const measured = virtualizer.measurementsCache[index];
      if (element && measured && measured.size > element.clientHeight) {
        // taller than the viewport: show its top
        virtualizer.scrollToOffset(Math.max(0, measured.start - 12));
      } else {
        virtualizer.scrollToIndex(index, { align: 'center' });
      }
      return true;
    },
    [virtualizer, items],
  );

  const rowNearestMiddle = useCallback(
    (match: (row: ChatRow) => boolean) => {
      const element = scrollRef.current;
      if (!element) return null;
      const middle = element.scrollTop + element.clientHeight / 2;
      let best: ChatRow | null = null;
      let bestDistance = Infinity;
      for (const item of virtualizer.getVirtualItems()) {
        const row = items[item.index];
        if (!row || row.kind === 'older-loader' || !match(row)) continue;
        const distance = middle < item.start ? item.start - middle : middle > item.end ? middle - item.end : 0;
        if (distance < bestDistance) {
          best = row;
          bestDistance = distance;
        }
      }
      return best;
    },
    [virtualizer, items],
  );

  const onKeyDown = useCallback(
    (event: KeyboardEvent) => {
      const target = event.target instanceof HTMLElement ? event.target : null;
      const delta = keyboardScrollDelta({
        key: event.key,
        isComposing: event.isComposing || event.keyCode === 229,
        altKey: event.altKey,
        ctrlKey: event.ctrlKey,
        metaKey: event.metaKey,
        shiftKey: event.shiftKey,
        targetEditable:
          !!target && (target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName)),
      });
      if (delta === 0) return;
      event.preventDefault();
      latestEvents.current.onGestureStart();
      scrollRef.current?.scrollBy({ top: delta });
    },
    [latestEvents],
  );

  return {
    scrollRef,
    scrollElement,
    attach,
    virtualizer,
    items,
    nearBottom,
    metrics,
    isDragging: () => dragging.current,
    laidOut: () => latestEvents.current.onLayout(),
    scrollToEnd,
    scrollToRow,
    rowNearestMiddle,
    onKeyDown,
  };
}
