export const LIST_PANE_RATIO = 0.38;
export const LIST_PANE_MIN = 300;
export const LIST_PANE_MAX = 430;
export const CHAT_PANE_MIN = 440;
export const SPLIT_MIN_WIDTH = 740;
export const SPLIT_SETTLE_MS = 200;

export type SplitLayout =
  { mode: 'single' } | { mode: 'split'; listWidth: number; hingeAligned: boolean; hingeGap?: number };

export interface DivisionRegion {
  x: number;
  y: number;
  width: number;
  height: number;
}

const SINGLE: SplitLayout = { mode: 'single' };

function countsAsHinge(region: DivisionRegion, width: number, height: number): boolean {
  const { x, y, width: w, height: h } = region;
  if (![x, y, w, h].every(Number.isFinite) || w < 0 || h <= 0) return false;
  const spansHeight = Math.abs(y) <= 1 && Math.abs(y + h - height) <= 1;
  const overlapsWidth = x < width && x + w > 0;
  return spansHeight && overlapsWidth;
}

/** Single or split panes for a window size; a folding phone's hinge sets the split edge. */
export function resolveSplitLayout(
  width: number,
  height: number,
  regions: readonly DivisionRegion[] = [],
): SplitLayout {
  if (!Number.isFinite(width) || !Number.isFinite(height) || width < SPLIT_MIN_WIDTH || height <= 0) return SINGLE;
  const hinges = regions.filter((region) => countsAsHinge(region, width, height));
  if (hinges.length > 1) return SINGLE;
  const hinge = hinges[0];
  if (hinge) {
    const listEdge = hinge.width === 0 ? Math.round(hinge.x) : Math.floor(hinge.x);
    const chatEdge = Math.ceil(hinge.x + hinge.width);
    if (listEdge < LIST_PANE_MIN || width - chatEdge < CHAT_PANE_MIN) return SINGLE;
    const gap = chatEdge - listEdge;
    return gap > 0
      ? { mode: 'split', listWidth: listEdge, hingeAligned: true, hingeGap: gap }
      : { mode: 'split', listWidth: listEdge, hingeAligned: true };
  }
  const listWidth = Math.min(LIST_PANE_MAX, Math.max(LIST_PANE_MIN, Math.round(width * LIST_PANE_RATIO)));
  return { mode: 'split', listWidth, hingeAligned: false };
}

export function isSameSplitLayout(a: SplitLayout, b: SplitLayout): boolean {
  if (a.mode !== b.mode) return false;
  if (a.mode === 'single' || b.mode === 'single') return true;
  return a.listWidth === b.listWidth && a.hingeAligned === b.hingeAligned && a.hingeGap === b.hingeGap;
}

/** Launch setting `splitLayoutConfig`: on unless `enabled` is exactly false. */
export function isSplitLayoutEnabled(config: unknown): boolean {
  return !(config && typeof config === 'object' && (config as { enabled?: unknown }).enabled === false);
}
