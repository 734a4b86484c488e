import { useState, type MouseEvent, type ReactNode } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import type { RowModel } from '../model/row-models';
import { UnreadBadge } from './unread-badge';

const ellipsis = { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' } as const;

export interface ConversationRowProps {
  row: RowModel;
  avatar: ReactNode;
  /** Tags after the title (pinned, muted, partner left). */
  tags?: ReactNode;
  /** Shown left of the badge (the unread speakers of a group). */
  beforeBadge?: ReactNode;
  compact?: boolean;
  selected?: boolean;
  onOpen(): void;
  onMenu?(event: MouseEvent): void;
}

/** A row of the list: avatar, title with its tags and time, and the last message (or the draft) with the badge. */
export function ConversationRow({
  row,
  avatar,
  tags,
  beforeBadge,
  compact,
  selected,
  onOpen,
  onMenu,
}: ConversationRowProps) {
  const { t } = useI18n();
  const [hover, setHover] = useState(false);
  return (
    <button
      type="button"
      data-conversation-id={row.conversationId}
      data-row-kind={row.kind}
      aria-current={selected ? 'true' : undefined}
      onClick={onOpen}
      onMouseEnter={() => setHover(true)}
      onMouseLeave={() => setHover(false)}
      onContextMenu={
        onMenu
          ? (event) => {
              event.preventDefault();
              onMenu(event);
            }
          : undefined
      }
      style={{
        width: '100%',
        display: 'flex',
        alignItems: 'center',
        gap: 12,
        padding: compact ? '8px 14px 8px 26px' : '12px 14px',
        minHeight: compact ? 56 : 72,
        border: 'none',
        background: selected ? color.bgActive : hover ? color.bgHover : 'transparent',
        textAlign: 'left',
        cursor: 'pointer',
        color: color.textPrimary,
        font: 'inherit',
      }}
    >
      {avatar}
      <span style={{ flex: 1, minWidth: 0, display: 'flex', flexDirection: 'column', gap: 3 }}>
        <span style={{ display: 'flex', alignItems: 'center', gap: 6, minWidth: 0 }}>
          <span
            data-row-title
            style={{ ...ellipsis, fontSize: compact ? 14 : 15, fontWeight: 700, color: color.textPrimary, minWidth: 0 }}
          >
            {row.title}
          </span>
          {tags}
          <span style={{ flex: 1 }} />
          {row.time ? <span style={{ fontSize: 11, color: color.textTertiary, flexShrink: 0 }}>{row.time}</span> : null}
        </span>
        <span style={{ display: 'flex', alignItems: 'center', gap: 8, minWidth: 0 }}>
          <span data-row-preview style={{ ...ellipsis, flex: 1, fontSize: 13, color: color.textSecondary }}>
            {row.draft !== null ? (
              <>
                <span style={{ color: color.danger }}>{t('conversations.draftPrefix')}</span> {row.draft}
              </>
            ) : (
              row.preview
            )}
          </span>
          {beforeBadge}
          <UnreadBadge count={row.unread} muted={row.muted} />
        </span>
      </span>
    </button>
  );
}
