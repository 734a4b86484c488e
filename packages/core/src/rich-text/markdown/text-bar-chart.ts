const FILLED = '█▓■▬▮';
const EMPTY = '▒░';
const BAR_LINE = new RegExp(`^\\s*(.*?)\\s+([${FILLED}${EMPTY}]+)\\s*(.*?)\\s*$`);
const NUMBER = /[¥￥$＄€£]?\s*(\d[\d,]*(?:\.\d+)?)\s*(?:%|％|元|块)?/;

const MIN_BARS = 2;
const MAX_BARS = 40;

export interface TextBar {
  label: string;
  /** The text after the bar, as written. */
  value: string;
  /** 0..1, the share of the track the fill takes. */
  ratio: number;
}

export interface TextBarChart {
  caption: string[];
  bars: TextBar[];
  footer: string[];
  /** The track is drawn only when the text drew empty cells. */
  track: boolean;
}

interface ParsedBar {
  label: string;
  value: string;
  filled: number;
  length: number;
}

function parseBarLine(line: string): ParsedBar | null {
  const match = BAR_LINE.exec(line);
  if (!match) return null;
  const [, label = '', bar = '', value = ''] = match;
  if (label.trim() === '') return null;
  const cells = Array.from(bar);
  return { label, value, filled: cells.filter((c) => FILLED.includes(c)).length, length: cells.length };
}

function numberIn(value: string): number | null {
  const digits = NUMBER.exec(value)?.[1];
  if (digits === undefined) return null;
  const number = Number(digits.replace(/,/g, ''));
  return Number.isFinite(number) ? number : null;
}

function ratios(bars: readonly ParsedBar[]): number[] {
  const hasEmpty = bars.some((b) => b.filled < b.length);
  const sameLength = bars.every((b) => b.length === bars[0]!.length);
  if (hasEmpty && sameLength) return bars.map((b) => b.filled / b.length);
  const values = bars.map((b) => numberIn(b.value));
  const largest = Math.max(...values.map((v) => v ?? 0));
  if (values.every((v) => v !== null) && largest > 0) return values.map((v) => (v ?? 0) / largest);
  const most = Math.max(...bars.map((b) => b.filled));
  return bars.map((b) => (most > 0 ? b.filled / most : 0));
}

/**
 * Reads a code block as a bar chart: 2 to 40 bar lines, at least 60 % of the non-blank lines, with no other
 * text between the first and the last bar; lines before are the caption, lines after the footer.
 */
export function parseTextBarChart(text: string): TextBarChart | null {
  const lines = text.replace(/\r\n?/g, '\n').split('\n');
  const parsed = lines.map(parseBarLine);
  const barIndexes = parsed.flatMap((bar, i) => (bar ? [i] : []));
  const nonBlank = lines.filter((l) => l.trim() !== '').length;
  if (barIndexes.length < MIN_BARS || barIndexes.length > MAX_BARS) return null;
  if (barIndexes.length < 0.6 * nonBlank) return null;
  const first = barIndexes[0]!;
  const last = barIndexes[barIndexes.length - 1]!;
  for (let i = first; i <= last; i += 1) if (!parsed[i] && lines[i]!.trim() !== '') return null;

  const bars = barIndexes.map((i) => parsed[i]!);
  const shares = ratios(bars);
  const clean = (part: string[]) => part.map((l) => l.trim()).filter((l) => l !== '');
  return {
    caption: clean(lines.slice(0, first)),
    bars: bars.map((b, i) => ({ label: b.label.trim(), value: b.value, ratio: Math.min(1, shares[i] ?? 0) })),
    footer: clean(lines.slice(last + 1)),
    track: bars.some((b) => b.filled < b.length),
  };
}
