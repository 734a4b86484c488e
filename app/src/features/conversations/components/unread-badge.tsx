import { palette } from '../../../ui/tokens/palette';
import { badgeLabel } from '../model/row-models';

/** The unread count of a row ("99+" above 99), or a small dot while the conversation is muted. */
export function UnreadBadge({ count, muted }: { count: number; muted: boolean }) {
  if (count <= 0) return null;
  if (muted) {
    return (
      <span
        data-unread-dot
        aria-label={String(count)}
        style={{ width: 7, height: 7, borderRadius: 4, background: palette.strawberry[500], flexShrink: 0 }}
      />
    );
  }
  return (
    <span
      data-unread-count
      style={{
        minWidth: 18,
        height: 18,
        padding: '0 5px',
        boxSizing: 'border-box',
        borderRadius: 9,
        background: palette.strawberry[500],
        color: '#FFFFFF',
        fontSize: 11,
        fontWeight: 700,
        lineHeight: '18px',
        textAlign: 'center',
        flexShrink: 0,
      }}
    >
      {badgeLabel(count)}
    </span>
  );
}
