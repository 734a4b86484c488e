import { useCallback, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';

export const MAX_ZOOM = 4;

export interface ZoomPan {
  scale: number;
  x: number;
  y: number;
}

const REST: ZoomPan = { scale: 1, x: 0, y: 0 };
const clampScale = (scale: number) => Math.min(MAX_ZOOM, Math.max(1, scale));

/** Zoom up to 4 times (Ctrl+wheel, double click) and panning by dragging while zoomed. */
export function useZoomPan() {
  const [view, setView] = useState<ZoomPan>(REST);
  const drag = useRef<{ x: number; y: number; from: ZoomPan; moved: boolean } | null>(null);

  const reset = useCallback(() => setView(REST), []);
  const zoomBy = useCallback((factor: number) => {
    setView((current) => {
      const scale = clampScale(current.scale * factor);
      return scale === 1 ? REST : { ...current, scale };
    });
  }, []);
  const toggle = useCallback(() => setView((current) => (current.scale > 1 ? REST : { scale: 2, x: 0, y: 0 })), []);

  const onPointerDown = (event: ReactPointerEvent) => {
    if (view.scale <= 1 || event.button !== 0) return;
    drag.current = { x: event.clientX, y: event.clientY, from: view, moved: false };
    event.currentTarget.setPointerCapture?.(event.pointerId);
  };
  const onPointerMove = (event: ReactPointerEvent) => {
    const start = drag.current;
    if (!start) return;
    const dx = event.clientX - start.x;
    const dy = event.clientY - start.y;
    if (Math.abs(dx) + Math.abs(dy) > 3) start.moved = true;
    setView({ scale: start.from.scale, x: start.from.x + dx, y: start.from.y + dy });
  };
  /** Answers whether the pointer dragged (then the release is not a tap). */
  const onPointerUp = (): boolean => {
    const moved = drag.current?.moved ?? false;
    drag.current = null;
    return moved;
  };

  return { view, reset, zoomBy, toggle, onPointerDown, onPointerMove, onPointerUp };
}
