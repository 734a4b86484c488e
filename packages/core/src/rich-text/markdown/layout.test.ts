import { describe, expect, it } from 'vitest';
import type { MdTable } from './markdown-nodes.ts';
import { isIndexColumn, layoutMarkdownTable, naturalColumnWidths } from './table-layout.ts';
import { parseTextBarChart } from './text-bar-chart.ts';

const cell = (text: string) => [{ type: 'text' as const, text }];
const table = (header: string[], ...rows: string[][]): MdTable => ({
  header: header.map(cell),
  rows: rows.map((r) => r.map(cell)),
  align: header.map(() => null),
});

// At font size 10 a lower-case letter is 5.3 wide: n letters give 5.3 n + 16.
const letters = (width: number) => 'a'.repeat(Math.round((width - 16) / 5.3));

describe('Markdown tables in a bubble', () => {
  it('estimates widths by script, with padding and a minimum', () => {
    const widths = naturalColumnWidths(table(['ab', 'A1 ', '中😀', '']), 20);
    expect(widths.map((w) => Math.round(w * 10) / 10)).toEqual([40, 46.4, 59, 40]);
  });

  it.each([
    ['fits: natural widths', [letters(100), letters(80)], 240, 'bubble', { mode: 'columns', scroll: false }],
    [
      'two 300-wide columns in a narrow bubble: row cards',
      [letters(300), letters(300)],
      180,
      'bubble',
      { mode: 'cards' },
    ],
    [
      'two 300-wide columns that each get 120: budgeted',
      [letters(300), letters(300)],
      240,
      'bubble',
      { mode: 'columns', scroll: false },
    ],
    ['snapshots never use cards', [letters(300), letters(300)], 180, 'snapshot', { mode: 'columns', scroll: true }],
    [
      'wide columns share what is left',
      [letters(60), letters(130), letters(400)],
      330,
      'bubble',
      { mode: 'columns', scroll: false },
    ],
    ['cards in a card message: clamped 55..190', [letters(300), 'a'], 240, 'card', { mode: 'columns', scroll: true }],
  ] as const)('%s', (_name, header, bubbleWidth, variant, expected) => {
    expect(layoutMarkdownTable(table([...header]), { bubbleWidth, fontSize: 10, variant })).toMatchObject(expected);
  });

  it('budgets the wide columns: the one that fits keeps its width, the other takes the rest', () => {
    const t = table([letters(60), letters(130), letters(400)]);
    const [narrow = 0, fits = 0] = naturalColumnWidths(t, 10);
    const layout = layoutMarkdownTable(t, { bubbleWidth: 330, fontSize: 10, variant: 'bubble' });
    expect(layout).toEqual({ mode: 'columns', widths: [narrow, fits, 330 - narrow - fits], scroll: false });
  });

  it('caps wide columns at 0.6 of the bubble (140..260) where cards are not available', () => {
    const layout = layoutMarkdownTable(table([letters(300), letters(300)]), {
      bubbleWidth: 180,
      fontSize: 10,
      variant: 'snapshot',
    });
    expect(layout.mode === 'columns' && layout.widths.map(Math.round)).toEqual([140, 140]);
  });

  it.each([
    [table(['#', 'x'], ['a', 'b']), true],
    [table(['No.', 'x']), true],
    [table(['序号', 'x']), true],
    [table(['', 'x'], ['1.', 'a'], ['12)', 'b'], ['3', 'c']), true],
    [table(['', 'x'], ['1', 'a'], ['1234', 'b']), false],
    [table(['Rank', 'x']), false],
  ])('index column %#', (t, expected) => {
    expect(isIndexColumn(t)).toBe(expected);
  });
});

describe('text bar charts', () => {
  const bars = (text: string) => parseTextBarChart(text)?.bars.map((b) => Math.round(b.ratio * 100) / 100) ?? null;

  it.each([
    ['same lengths with empty cells: filled / length', 'A ███░░ 60%\nB █████ 100%', [0.6, 1]],
    ['values decide when lengths differ', 'A ██ $30\nB ████ ￥1,200\nC █ 600元', [0.03, 1, 0.5]],
    ['else filled / most filled', 'A ██ lots\nB ████ more', [0.5, 1]],
    ['one bar is no chart', 'A ███░░ 60%', null],
    ['text between bars is no chart', 'A ███ 1\nnote\nB ███ 2', null],
    ['bars must be 60 % of the lines', 'intro\nmore\nA ███ 1\nB ███ 2\nend', null],
    ['a bar needs a label', '███ 1\n███ 2', null],
  ])('%s', (_name, text, expected) => {
    expect(bars(text)).toEqual(expected);
  });

  it('keeps the caption and the footer and shows the track only with empty cells', () => {
    const chart = parseTextBarChart('Sales\nA ███ 3\nB █ 1\nC ██ 2\nsource: me');
    expect(chart).toMatchObject({ caption: ['Sales'], footer: ['source: me'], track: false });
  });
});
