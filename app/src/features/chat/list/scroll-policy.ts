/** The list counts as at the newest row within this distance of the newest edge. */
export const NEAR_BOTTOM_PX = 80;
export const JUMP_LANDING_WAIT_MS = 1500;
export const HIGHLIGHT_MS = 1600;
export const HIGHLIGHT_HOLD_MS = 600;
export const HIGHLIGHT_FADE_MS = 900;
export const JUMP_PRELOAD_VIEWPORTS = 2;
export const DRAW_DISTANCE_PX = 500;
export const JUMP_DRAW_DISTANCE_PX = 3000;
export const OLDER_PAGE_TRIGGER = 0.3;
export const KEYBOARD_SCROLL_STEP_PX = 40;
export const OLDER_SPINNER_ROW_PX = 44;

/** Pill counts: "99+" above 99. */
export const formatPillCount = (count: number): string => (count > 99 ? '99+' : String(count));

/** Offsets measured from the newest edge: `offset` 0 is the newest edge. */
export function computeJumpPreloadZones(input: { offset: number; viewportH: number; contentH: number }): {
  nearNewer: boolean;
  nearOlder: boolean;
} {
  const { offset, viewportH, contentH } = input;
  if (viewportH <= 0) return { nearNewer: false, nearOlder: false };
  const zone = JUMP_PRELOAD_VIEWPORTS * viewportH;
  return { nearNewer: offset <= zone, nearOlder: contentH - (offset + viewportH) <= zone };
}

export function shouldFollowNewestRow(input: {
  newestIsOwnPending: boolean;
  isDragging: boolean;
  isNearBottom: boolean;
}): boolean {
  return input.newestIsOwnPending || (!input.isDragging && input.isNearBottom);
}

/**
 * Whether the list is at its newest edge for a decision taken now. The last scroll event says so, unless the
 * list has moved since and the browser has not told yet (it does on the next frame): a script's scroll, a wheel
 * step or a key press. A row resized in that gap must not pull the list back to where it was, so a moved list
 * counts by where it is now. `following` is a scroll on its way to the newest edge; a move back up ends it.
 */
export function isAtNewestEdge(input: {
  reported: { near: boolean; fromStart: number };
  following: boolean;
  live: { distanceFromStart: number; distanceFromEnd: number };
}): boolean {
  const { reported, following, live } = input;
  const moved = live.distanceFromStart - reported.fromStart;
  if (Math.abs(moved) < 0.5) return reported.near || following;
  return live.distanceFromEnd <= NEAR_BOTTOM_PX || (following && moved > 0);
}

/**
 * Where the list goes when rows come or go above its reading position, so the rows the person reads stay where
 * they are. `anchor` is the reading row's start and the list's position when they were noted, `start` that row's
 * start now, `live` the list's position now. Rows put above never shorten the list, so a live position apart from
 * the noted one is a move not yet reported and it is kept; rows taken away above can make the browser pull the
 * list up (the end came closer), so the noted position counts then.
 */
export function anchoredScrollTop(input: {
  anchor: { start: number; scrollTop: number };
  start: number;
  live: number;
}): number {
  const { anchor, start, live } = input;
  const shift = start - anchor.start;
  const from = shift >= 0 ? live : anchor.scrollTop;
  return Math.max(0, from + shift);
}

/** Put the list back on the newest edge after a layout that did not add rows. */
export function shouldReanchorOnContentSizeChange(input: {
  rowCountChanged: boolean;
  jumpActive: boolean;
  isDragging: boolean;
  isNearBottom: boolean;
  foldActive: boolean;
}): boolean {
  return !input.rowCountChanged && !input.jumpActive && !input.isDragging && !input.foldActive && input.isNearBottom;
}

export function shouldTriggerJumpLoadNewer(input: {
  jumpActive: boolean;
  screenFocused: boolean;
  inTriggerZone: boolean;
  wasInTriggerZone: boolean;
}): boolean {
  return input.jumpActive && input.screenFocused && input.inTriggerZone && !input.wasInTriggerZone;
}

/** Keep the visible content still while the newest row grows away from the reader. */
export function shouldCompensateForGrowth(input: {
  jumpActive: boolean;
  isNearBottom: boolean;
  rowCountChanged: boolean;
  newestRowIdChanged: boolean;
  historyAnchorActive: boolean;
  landingActive: boolean;
  foldActive: boolean;
}): boolean {
  if (input.jumpActive || input.isNearBottom || input.historyAnchorActive || input.landingActive || input.foldActive) {
    return false;
  }
  return !input.rowCountChanged || input.newestRowIdChanged;
}

/** For a row taller than the viewport, the offset that shows its top; null otherwise. */
export function longMessageTopOffset(
  row: { y: number; height: number },
  listTopOffset: number,
  viewportH: number,
): number | null {
  if (row.height <= viewportH) return null;
  return row.y + row.height + listTopOffset - viewportH + 12;
}

export function resolveDrawDistance(input: { jumpActive: boolean }): number {
  return input.jumpActive ? JUMP_DRAW_DISTANCE_PX : DRAW_DISTANCE_PX;
}

/** Arrow keys scroll the list unless something else takes them (typing, composing, modifiers). */
export function keyboardScrollDelta(event: {
  key: string;
  isComposing: boolean;
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  targetEditable: boolean;
}): number {
  if (event.isComposing || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return 0;
  if (event.targetEditable) return 0;
  if (event.key === 'ArrowUp') return -KEYBOARD_SCROLL_STEP_PX;
  if (event.key === 'ArrowDown') return KEYBOARD_SCROLL_STEP_PX;
  return 0;
}
