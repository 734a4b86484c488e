/** Part of the area the collapsed sheet covers. */
export const PRIVATE_SHEET_COLLAPSED_SHARE = 0.62;
/** What the sheet always leaves of the group chat above it. */
export const PRIVATE_SHEET_TOP_GAP = 64;

export interface PrivateSheetArea {
  /** Height of the area the sheet opens in (the group chat's). */
  viewport: number;
  keyboard: number;
  topInset: number;
  bottomInset: number;
  expanded: boolean;
}

/** The sheet's height: a share of the area, or all of it expanded, always below the group chat's header. */
export function privateSheetHeight(area: PrivateSheetArea): number {
  const { viewport, keyboard, topInset, bottomInset, expanded } = area;
  const wanted = expanded ? viewport : PRIVATE_SHEET_COLLAPSED_SHARE * viewport;
  const room = viewport - keyboard - topInset - bottomInset - PRIVATE_SHEET_TOP_GAP;
  return Math.max(0, Math.min(wanted, room));
}
