import { mdInlineText, type MdTable } from './markdown-nodes.ts';

const CELL_PADDING = 16;
const MIN_COLUMN = 40;
const WIDE_COLUMN = 120;
const MIN_BUDGET = 100;
export const TABLE_FADE_WIDTH = 36;

/** Estimated width of a text in a font size: per character shares of the size, by script. */
export function estimateTextWidth(text: string, fontSize: number): number {
  let units = 0;
  for (const char of text) {
    const code = char.codePointAt(0) ?? 0;
    if (char === ' ') units += 0.28;
    else if (code >= 48 && code <= 57) units += 0.58;
    else if (code >= 65 && code <= 90) units += 0.66;
    else if (code >= 97 && code <= 122) units += 0.53;
    else if (code < 128) units += 0.33;
    else if (code > 65535) units += 1.15;
    else if (code >= 11904) units += 1.0;
    else units += 0.6;
  }
  return units * fontSize;
}

export function naturalColumnWidths(table: MdTable, fontSize: number): number[] {
  const count = Math.max(table.header.length, ...table.rows.map((r) => r.length));
  const widths: number[] = [];
  for (let column = 0; column < count; column += 1) {
    const cells = [table.header[column], ...table.rows.map((r) => r[column])];
    const widest = Math.max(0, ...cells.map((c) => (c ? estimateTextWidth(mdInlineText(c), fontSize) : 0)));
    widths.push(Math.max(MIN_COLUMN, widest + CELL_PADDING));
  }
  return widths;
}

export type TableLayout =
  | { mode: 'cards' }
  | {
      mode: 'columns';
      widths: number[];
      /** Wider than the bubble: it scrolls sideways with a fade at the right edge. */
      scroll: boolean;
    };

export type TableVariant = 'bubble' | 'card' | 'snapshot';

/** Shares what is left among the wide columns: columns that fit keep their width, the rest split it evenly. */
function shareAmongWide(widths: number[], wide: number[], available: number): number[] {
  const result = [...widths];
  let left = available;
  const open = [...wide].sort((a, b) => widths[a]! - widths[b]!);
  while (open.length > 0) {
    const even = left / open.length;
    const next = open[0]!;
    if (widths[next]! > even) {
      for (const column of open) result[column] = Math.max(MIN_BUDGET, even);
      break;
    }
    left -= widths[next]!;
    open.shift();
  }
  return result;
}

/**
 * How a Markdown table fits a bubble: natural widths when they fit; else the wide columns (over 120) are
 * budgeted, or, when in a bubble each of them would get less than 100, one card per row.
 */
export function layoutMarkdownTable(
  table: MdTable,
  options: { bubbleWidth: number; fontSize: number; variant: TableVariant },
): TableLayout {
  const natural = naturalColumnWidths(table, options.fontSize);
  const total = (widths: number[]) => widths.reduce((a, b) => a + b, 0);
  if (options.variant === 'card') {
    const widths = natural.map((w) => Math.min(190, Math.max(55, w)));
    return { mode: 'columns', widths, scroll: total(widths) > options.bubbleWidth };
  }
  if (total(natural) <= options.bubbleWidth) return { mode: 'columns', widths: natural, scroll: false };

  const wide = natural.flatMap((w, i) => (w > WIDE_COLUMN ? [i] : []));
  if (wide.length === 0) return { mode: 'columns', widths: natural, scroll: true };
  const narrow = total(natural.filter((w) => w <= WIDE_COLUMN));
  const share = (options.bubbleWidth - narrow) / wide.length;

  let widths: number[];
  if (share >= MIN_BUDGET) widths = shareAmongWide(natural, wide, options.bubbleWidth - narrow);
  else if (options.variant === 'bubble') return { mode: 'cards' };
  else {
    const cap = Math.min(260, Math.max(140, 0.6 * options.bubbleWidth));
    widths = natural.map((w, i) => (wide.includes(i) ? Math.min(w, cap) : w));
  }
  return { mode: 'columns', widths, scroll: total(widths) > options.bubbleWidth + 0.5 };
}

const INDEX_HEADERS = new Set(['#', 'no', 'no.', '序号', '编号']);
const INDEX_CELL = /^\d{1,3}[.)]?$/;

/** A first column that only numbers the rows (drawn narrow and muted). */
export function isIndexColumn(table: MdTable): boolean {
  const header = table.header[0] ? mdInlineText(table.header[0]).trim().toLowerCase() : '';
  if (INDEX_HEADERS.has(header)) return true;
  if (table.rows.length === 0) return false;
  return table.rows.every((row) => INDEX_CELL.test(row[0] ? mdInlineText(row[0]).trim() : ''));
}
