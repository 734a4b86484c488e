import { Fragment, type ReactNode } from 'react';
import { useChatHeaderEntries } from '../../../app/feature-api/app-services';
import { useI18n } from '../../../ui/i18n/i18n';
import { Avatar } from '../../../ui/avatar/avatar';
import { IconButton } from '../../../ui/primitives/icon-button';
import { color } from '../../../ui/tokens/color';

export interface ChatHeaderProps {
  conversationId: string;
  kind: 'group' | 'dm';
  title: string;
  subtitle: string | null;
  subtitleBadge?: string | null;
  /** The agent's status line; drawn in the subtitle's place when given. */
  status?: ReactNode;
  avatar: string | null;
  onBack?: () => void;
  /** Closes the private-chat sheet (sheet mode). */
  onClose?: () => void;
  onTitlePress?: () => void;
  /** Sheet mode and selection mode show no entries. */
  showEntries: boolean;
  selection: { count: number; onClose: () => void } | null;
  sheetSize?: { expanded: boolean; onToggle: () => void } | null;
}

export function ChatHeader(props: ChatHeaderProps) {
  const { t } = useI18n();
  const entries = useChatHeaderEntries();
  const bar = {
    height: 56,
    flexShrink: 0,
    display: 'flex',
    alignItems: 'center',
    gap: 8,
    padding: '0 8px',
    background: color.bgSurface,
    borderBottom: `1px solid ${color.borderSubtle}`,
  };
  if (props.selection) {
    return (
      <header style={bar}>
        <IconButton icon="close" label={t('common.close')} onPress={props.selection.onClose} />
        <span data-testid="chat-selected-count" style={{ fontSize: 16, fontWeight: 700, color: color.textPrimary }}>
          {t('chat.selectedCount', { count: props.selection.count })}
        </span>
      </header>
    );
  }
  const titleBlock = (
    <>
      <Avatar avatar={props.avatar} name={props.title} size={props.kind === 'group' ? 30 : 32} />
      <span style={{ display: 'flex', flexDirection: 'column', minWidth: 0, textAlign: 'left' }}>
        <span
          data-testid="chat-title"
          style={{
            fontSize: 16,
            fontWeight: 700,
            lineHeight: '21px',
            color: color.textPrimary,
            overflow: 'hidden',
            textOverflow: 'ellipsis',
            whiteSpace: 'nowrap',
          }}
        >
          {props.title}
        </span>
        {props.subtitleBadge ? (
          <span
            style={{
              alignSelf: 'flex-start',
              fontSize: 11,
              lineHeight: '16px',
              padding: '0 6px',
              borderRadius: 999,
              background: color.bgSubtle,
              color: color.textSecondary,
            }}
          >
            {props.subtitleBadge}
          </span>
        ) : props.status ? (
          props.status
        ) : props.subtitle ? (
          <span
            style={{
              fontSize: 12,
              lineHeight: '16px',
              color: color.textSecondary,
              overflow: 'hidden',
              textOverflow: 'ellipsis',
              whiteSpace: 'nowrap',
            }}
          >
            {props.subtitle}
          </span>
        ) : null}
      </span>
    </>
  );
  const conversationType = props.kind === 'group' ? 'GROUP' : 'DIRECT_AI';
  return (
    <header style={bar}>
      {props.onClose ? <IconButton icon="close" label={t('common.close')} onPress={props.onClose} /> : null}
      {props.onBack ? <IconButton icon="chevron-left" label={t('chat.headerBack')} onPress={props.onBack} /> : null}
      {props.onTitlePress ? (
        <button
          type="button"
          onClick={props.onTitlePress}
          style={{
            display: 'flex',
            alignItems: 'center',
            gap: 10,
            minWidth: 0,
            flex: 1,
            border: 'none',
            background: 'none',
            padding: 0,
            cursor: 'pointer',
            font: 'inherit',
          }}
        >
          {titleBlock}
        </button>
      ) : (
        <div style={{ display: 'flex', alignItems: 'center', gap: 10, minWidth: 0, flex: 1 }}>{titleBlock}</div>
      )}
      {props.sheetSize ? (
        <IconButton
          icon={props.sheetSize.expanded ? 'chevron-down' : 'chevron-up'}
          label={props.sheetSize.expanded ? t('collaboration.privateCollapse') : t('collaboration.privateExpand')}
          onPress={props.sheetSize.onToggle}
        />
      ) : null}
      {props.showEntries
        ? [...entries]
            .sort((a, b) => (a.order ?? 0) - (b.order ?? 0))
            .map((entry) => (
              <Fragment key={entry.id}>
                <entry.Component conversationId={props.conversationId} conversationType={conversationType} />
              </Fragment>
            ))
        : null}
    </header>
  );
}
