import type { CSSProperties } from 'react';

/** A rectangle of the window, in CSS pixels, that a sheet stays inside (say, the chat pane). */
export interface PaneBounds {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Usable bounds, or null for a missing or degenerate rectangle: the sheet then covers the window. */
export function usablePaneBounds(bounds: PaneBounds | null | undefined): PaneBounds | null {
  if (!bounds) return null;
  const { x, y, width, height } = bounds;
  if (![x, y, width, height].every(Number.isFinite) || width <= 0 || height <= 0) return null;
  return bounds;
}

/** Where the sheet's backdrop and panel live: the pane when given, else the whole window. */
export function sheetFrameStyle(bounds: PaneBounds | null | undefined): CSSProperties {
  const pane = usablePaneBounds(bounds);
  if (!pane) return { position: 'fixed', inset: 0 };
  return { position: 'fixed', left: pane.x, top: pane.y, width: pane.width, height: pane.height, overflow: 'hidden' };
}

/** The height the slide distance counts with: the pane's when given, else the window's. */
export function sheetAreaHeight(bounds: PaneBounds | null | undefined, windowHeight: number): number {
  return usablePaneBounds(bounds)?.height ?? windowHeight;
}
