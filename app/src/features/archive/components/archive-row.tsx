import { formatDayLabel, type ArchiveRow } from '@lurq/core';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';

const clock = (ms: number) => {
  const date = new Date(ms);
  return Number.isNaN(ms) ? '' : `${date.getHours()}`.padStart(2, '0') + ':' + `${date.getMinutes()}`.padStart(2, '0');
};

/** One row of the archive: a day header, an island notice or a message, all plain text. */
export function ArchiveRowView({ row, now, target }: { row: ArchiveRow; now: number; target: boolean }) {
  const { t, locale } = useI18n();
  if (row.kind === 'day') {
    return (
      <div
        data-archive-day
        style={{ textAlign: 'center', padding: '12px 0 4px', fontSize: fontSize.xs, color: color.textSecondary }}
      >
        {formatDayLabel(row.timeMs, now, locale)}
      </div>
    );
  }
  if (row.kind === 'system') {
    return (
      <div
        data-archive-seq={row.seq}
        style={{ textAlign: 'center', padding: '4px 24px', fontSize: fontSize.xs, color: color.textSecondary }}
      >
        {row.text}
      </div>
    );
  }
  const content = row.content;
  const dim = content.kind === 'recalled' || content.kind === 'unsupported';
  return (
    <div
      data-archive-seq={row.seq}
      data-archive-target={target || undefined}
      style={{
        display: 'flex',
        flexDirection: 'column',
        alignItems: row.mine ? 'flex-end' : 'flex-start',
        padding: '4px 16px',
      }}
    >
      {!row.mine && row.senderName ? (
        <span style={{ fontSize: fontSize.xs, color: color.textSecondary, margin: '0 4px 2px' }}>{row.senderName}</span>
      ) : null}
      <div
        data-archive-content={content.kind}
        style={{
          maxWidth: '72%',
          padding: content.kind === 'image' ? 4 : '8px 12px',
          borderRadius: 14,
          whiteSpace: 'pre-wrap',
          overflowWrap: 'anywhere',
          fontSize: fontSize.base,
          fontStyle: dim ? 'italic' : undefined,
          background: row.mine ? color.bubbleMeBg : color.bubbleThemBg,
          color: dim ? color.textSecondary : row.mine ? color.bubbleMeText : color.bubbleThemText,
          outline: target ? `2px solid ${color.accent}` : undefined,
        }}
      >
        {content.kind === 'text' ? content.text : null}
        {content.kind === 'image' ? (
          <img
            src={content.url}
            alt=""
            loading="lazy"
            style={{ display: 'block', maxWidth: 240, maxHeight: 240, borderRadius: 10 }}
          />
        ) : null}
        {content.kind === 'recalled' ? t('archive.recalled') : null}
        {content.kind === 'unsupported' ? t('archive.unsupported') : null}
      </div>
      <span style={{ fontSize: 11, color: color.textTertiary, margin: '2px 4px 0' }}>{clock(row.timeMs)}</span>
    </div>
  );
}
