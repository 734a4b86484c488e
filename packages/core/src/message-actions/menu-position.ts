export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Insets {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export const MENU_ROW_HEIGHT = 46;
export const QUICK_ROW_HEIGHT = 56;
const MAX_PER_ROW = 5;
const BUBBLE_GAP = 16;
const SIDE_MARGIN = 12;
const POINTER_EDGE = 20;
const QUICK_ROW_WIDTH = 6 * 36 + 6 * 4 + 44 + 12;

/** An action's width from its label: 11 per character outside 32..255, 3.5 per space, 6 otherwise, plus 10. */
export function menuActionWidth(label: string, wide = false): number {
  let width = 10;
  for (const char of label) {
    const code = char.codePointAt(0) ?? 0;
    width += char === ' ' ? 3.5 : code < 32 || code > 255 ? 11 : 6;
  }
  return Math.min(96, Math.max(wide ? 76 : 54, width));
}

export interface MenuLayoutInput {
  anchor: Rect;
  window: { width: number; height: number };
  insets?: Insets;
  /** The actions' shown labels, in menu order. */
  labels: readonly { label: string; wide?: boolean }[];
  quickRow: boolean;
}

export interface MenuLayout {
  left: number;
  top: number;
  width: number;
  height: number;
  /** Indexes into the labels, row by row. */
  rows: number[][];
  placement: 'above' | 'below';
  /** The pointer's x inside the menu, over the bubble's centre. */
  pointerX: number;
}

const clamp = (value: number, min: number, max: number) => Math.max(min, Math.min(max, value));

/** Places the message menu by its bubble: rows of at most 5, centred, above the bubble when it fits there. */
export function computeMessageActionMenuPosition(input: MenuLayoutInput): MenuLayout {
  const insets = input.insets ?? { top: 0, right: 0, bottom: 0, left: 0 };
  const { window, anchor } = input;
  const available = Math.max(54, window.width - insets.left - insets.right - 24);

  const rows: number[][] = [];
  const rowWidths: number[] = [];
  input.labels.forEach(({ label, wide }, index) => {
    const width = menuActionWidth(label, wide);
    const row = rows[rows.length - 1];
    const used = rowWidths[rowWidths.length - 1] ?? 0;
    if (!row || row.length >= MAX_PER_ROW || used + width > available) {
      rows.push([index]);
      rowWidths.push(width);
    } else {
      row.push(index);
      rowWidths[rowWidths.length - 1] = used + width;
    }
  });

  const width = Math.min(available, Math.max(QUICK_ROW_WIDTH, ...rowWidths));
  const maxHeight = window.height - insets.top - insets.bottom - 16;
  const height = Math.min(maxHeight, rows.length * MENU_ROW_HEIGHT + (input.quickRow ? QUICK_ROW_HEIGHT : 0));

  const centre = anchor.x + anchor.width / 2;
  const minLeft = Math.max(SIDE_MARGIN, insets.left);
  const maxLeft = window.width - Math.max(SIDE_MARGIN, insets.right) - width;
  const left = clamp(centre - width / 2, minLeft, Math.max(minLeft, maxLeft));

  const safeTop = insets.top + 8;
  const safeBottom = window.height - insets.bottom - 8;
  const above = anchor.y - BUBBLE_GAP - height;
  const placement = above >= safeTop ? 'above' : 'below';
  const wanted = placement === 'above' ? above : anchor.y + anchor.height + BUBBLE_GAP;
  const top = clamp(wanted, safeTop, Math.max(safeTop, safeBottom - height));

  const pointerX = clamp(centre - left, POINTER_EDGE, Math.max(POINTER_EDGE, width - POINTER_EDGE));
  return { left, top, width, height, rows, placement, pointerX };
}
