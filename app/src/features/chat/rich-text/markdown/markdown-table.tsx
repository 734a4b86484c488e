import {
  isIndexColumn,
  layoutMarkdownTable,
  mdInlineText,
  TABLE_FADE_WIDTH,
  type MdTable,
  type TableVariant,
} from '@lurq/core/markdown';
import type { CSSProperties } from 'react';
import { fontSize, weight } from '../../../../ui/tokens/tokens';
import { renderInline, type InlineContext } from './markdown-inline';

const cellStyle: CSSProperties = {
  padding: '4px 8px',
  borderBottom: '1px solid rgba(127,127,127,0.25)',
  verticalAlign: 'top',
  overflowWrap: 'anywhere',
};

interface MarkdownTableProps {
  table: MdTable;
  bubbleWidth: number;
  variant: TableVariant;
  context: InlineContext;
}

/** One card per row, each value under its header label: the table was too wide for the bubble. */
function RowCards({ table, context }: Omit<MarkdownTableProps, 'bubbleWidth' | 'variant'>) {
  return (
    <div data-table-mode="cards" style={{ display: 'flex', flexDirection: 'column', gap: 6, margin: '6px 0' }}>
      {table.rows.map((row, r) => (
        <div key={r} style={{ borderRadius: 8, padding: 8, background: 'rgba(127,127,127,0.12)' }}>
          {row.map((cell, c) => (
            <div key={c} style={{ display: 'flex', gap: 8, fontSize: fontSize.sm }}>
              <span style={{ fontWeight: weight.bold, flex: '0 0 auto', maxWidth: '40%' }}>
                {renderInline(table.header[c] ?? [], context)}
              </span>
              <span style={{ minWidth: 0, overflowWrap: 'anywhere' }}>{renderInline(cell, context)}</span>
            </div>
          ))}
        </div>
      ))}
    </div>
  );
}

/** A Markdown table fitted to the bubble: natural or budgeted columns (scrolling sideways), else row cards. */
export function MarkdownTable({ table, bubbleWidth, variant, context }: MarkdownTableProps) {
  const layout = layoutMarkdownTable(table, { bubbleWidth, fontSize: fontSize.sm, variant });
  if (layout.mode === 'cards') return <RowCards table={table} context={context} />;
  const index = isIndexColumn(table);
  const align = (c: number): CSSProperties['textAlign'] => table.align[c] ?? 'left';
  return (
    <div data-table-mode="columns" style={{ position: 'relative', margin: '6px 0' }}>
      <div style={{ overflowX: layout.scroll ? 'auto' : 'visible' }}>
        <table style={{ borderCollapse: 'collapse', tableLayout: 'fixed', fontSize: fontSize.sm }}>
          <colgroup>
            {layout.widths.map((width, c) => (
              <col key={c} style={{ width }} />
            ))}
          </colgroup>
          <thead>
            <tr>
              {layout.widths.map((_, c) => (
                <th
                  key={c}
                  title={mdInlineText(table.header[c] ?? [])}
                  style={{ ...cellStyle, textAlign: align(c), fontWeight: weight.bold }}
                >
                  {renderInline(table.header[c] ?? [], context)}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {table.rows.map((row, r) => (
              <tr key={r}>
                {layout.widths.map((_, c) => (
                  <td
                    key={c}
                    style={{ ...cellStyle, textAlign: align(c), opacity: index && c === 0 ? 0.6 : undefined }}
                  >
                    {renderInline(row[c] ?? [], context)}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {layout.scroll && (
        <div
          aria-hidden
          style={{
            position: 'absolute',
            top: 0,
            right: 0,
            bottom: 0,
            width: TABLE_FADE_WIDTH,
            pointerEvents: 'none',
            background: 'linear-gradient(to right, transparent, rgba(127,127,127,0.18))',
          }}
        />
      )}
    </div>
  );
}
