import { useCallback, useEffect, useRef, useState } from 'react';
import {
  dragTargetOrder,
  hitOtherId,
  slotTakeover,
  verticalDragTargetIndex,
  type Frame,
  type Point,
} from './drag-geometry';

export interface DragReorderOptions {
  keys: readonly string[];
  onReorder: (keys: string[]) => void;
  onDragStateChange?: (dragging: boolean) => void;
  overlayScale?: number;
  cancelOnTerminate?: boolean;
  axis?: 'grid' | 'vertical';
}

export interface DragState {
  key: string | null;
  order: string[];
  /** Pointer travel since the drag began. */
  offset: Point;
}

const RESTORE_SLOP = 8;

/** Reordering by dragging measured cells; the caller feeds pointer positions and draws the lifted cell. */
export function useDragReorder({
  keys,
  onReorder,
  onDragStateChange,
  overlayScale = 1.08,
  cancelOnTerminate,
  axis = 'grid',
}: DragReorderOptions) {
  const cells = useRef(new Map<string, HTMLElement>());
  const frames = useRef(new Map<string, Frame>());
  const start = useRef<Point | null>(null);
  const previous = useRef<{ order: string[]; point: Point } | null>(null);
  const [state, setState] = useState<DragState>({ key: null, order: [...keys], offset: { x: 0, y: 0 } });
  // Pointer events can come faster than renders: the drag goes on from what the last event made of it.
  const live = useRef<DragState>(state);
  const update = useCallback((next: DragState) => {
    live.current = next;
    setState(next);
  }, []);

  // New keys replace the order unless a drag is under way; that drag's drop decides the order then.
  const [seenKeys, setSeenKeys] = useState(keys);
  if (seenKeys !== keys) {
    setSeenKeys(keys);
    if (state.key === null) setState((s) => ({ ...s, order: [...keys] }));
  }

  const registerCell = useCallback(
    (key: string) => (el: HTMLElement | null) => {
      if (el) cells.current.set(key, el);
      else cells.current.delete(key);
    },
    [],
  );

  const startDrag = useCallback(
    (key: string, point: Point) => {
      frames.current = new Map(
        [...cells.current].map(([id, el]) => {
          const r = el.getBoundingClientRect();
          return [id, { x: r.left, y: r.top, width: r.width, height: r.height }];
        }),
      );
      start.current = point;
      previous.current = null;
      update({ key, order: [...keys], offset: { x: 0, y: 0 } });
      onDragStateChange?.(true);
    },
    [keys, onDragStateChange, update],
  );

  const moveDrag = useCallback(
    (point: Point) => {
      const { key, order } = live.current;
      if (!key || !start.current) return;
      const offset = { x: point.x - start.current.x, y: point.y - start.current.y };
      let next: string[];
      if (axis === 'vertical') {
        const base = [...keys];
        const heights = base.map((id) => frames.current.get(id)?.height ?? 0);
        const to = verticalDragTargetIndex(heights, base.indexOf(key), offset.y);
        next = base.filter((id) => id !== key);
        next.splice(to, 0, key);
      } else {
        const frame = frames.current.get(key);
        const centre = frame
          ? { x: frame.x + frame.width / 2 + offset.x, y: frame.y + frame.height / 2 + offset.y }
          : point;
        const over = hitOtherId(frames.current, key, centre);
        next = over ? slotTakeover(order, key, over) : dragTargetOrder(order, frames.current, key, point);
        // Swinging straight back to the previous order near the same spot is jitter, not intent.
        const prev = previous.current;
        if (
          prev &&
          next.join() === prev.order.join() &&
          Math.hypot(point.x - prev.point.x, point.y - prev.point.y) <= RESTORE_SLOP
        ) {
          next = order;
        }
        if (next.join() !== order.join()) previous.current = { order, point };
      }
      update({ key, order: next, offset });
    },
    [axis, keys, update],
  );

  const finish = useCallback(
    (commit: boolean) => {
      const { key, order } = live.current;
      if (!key) return;
      start.current = null;
      update({ key: null, order: commit ? order : [...keys], offset: { x: 0, y: 0 } });
      onDragStateChange?.(false);
      if (commit && order.join() !== keys.join()) onReorder(order);
    },
    [keys, onReorder, onDragStateChange, update],
  );

  useEffect(() => {
    if (!cancelOnTerminate) return undefined;
    const onHidden = () => document.visibilityState === 'hidden' && finish(false);
    document.addEventListener('visibilitychange', onHidden);
    return () => document.removeEventListener('visibilitychange', onHidden);
  }, [cancelOnTerminate, finish]);

  return {
    ...state,
    overlayScale,
    registerCell,
    /** Whether a drag is under way, as of the last event (the rendered `key` can lag behind). */
    isDragging: () => live.current.key !== null,
    startDrag,
    moveDrag,
    endDrag: () => finish(true),
    cancelDrag: () => finish(false),
  };
}
