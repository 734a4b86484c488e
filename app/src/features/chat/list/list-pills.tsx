import type { ReactNode } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { Icon } from '../../../ui/icons/icon';
import { color } from '../../../ui/tokens/color';
import { shadowCss } from '../../../ui/tokens/tokens';
import { formatPillCount } from './scroll-policy';

function Pill({
  testId,
  place,
  onPress,
  children,
}: {
  testId: string;
  place: 'top' | 'bottom';
  onPress: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      data-testid={testId}
      onClick={onPress}
      style={{
        position: 'absolute',
        right: 16,
        [place]: 12,
        display: 'inline-flex',
        alignItems: 'center',
        gap: 6,
        padding: '6px 12px',
        borderRadius: 999,
        border: `1px solid ${color.borderCard}`,
        background: color.bgElevated,
        color: color.accentText,
        fontSize: 13,
        fontWeight: 700,
        lineHeight: '18px',
        boxShadow: shadowCss('sm'),
        cursor: 'pointer',
        zIndex: 2,
      }}
    >
      {children}
    </button>
  );
}

export function ListPills({
  newMessages,
  onShowNewest,
  backToLatest,
  unread,
  onUnread,
}: {
  newMessages: number;
  onShowNewest: () => void;
  backToLatest: { badge: number; press: () => void } | null;
  unread: { count: number } | null;
  onUnread: () => void;
}) {
  const { t } = useI18n();
  return (
    <>
      {unread ? (
        <Pill testId="chat-unread-jump" place="top" onPress={onUnread}>
          <Icon name="chevron-up" size={16} color={color.accentText} />
          {t('chat.unreadJump', { count: formatPillCount(unread.count) })}
        </Pill>
      ) : null}
      {backToLatest ? (
        <Pill testId="chat-back-to-latest" place="bottom" onPress={backToLatest.press}>
          {t('chat.backToLatest')}
          {backToLatest.badge > 0 ? (
            <span
              style={{
                minWidth: 18,
                padding: '0 5px',
                borderRadius: 9,
                background: color.accentSolid,
                color: color.accentOn,
                fontSize: 11,
                lineHeight: '18px',
                textAlign: 'center',
              }}
            >
              {formatPillCount(backToLatest.badge)}
            </span>
          ) : null}
        </Pill>
      ) : newMessages > 0 ? (
        <Pill testId="chat-new-messages" place="bottom" onPress={onShowNewest}>
          <Icon name="chevron-down" size={16} color={color.accentText} />
          {t('chat.unreadJump', { count: formatPillCount(newMessages) })}
        </Pill>
      ) : null}
    </>
  );
}
