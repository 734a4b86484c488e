import type { ImConversationNotificationSettings } from '@lurq/schemas';
import { useI18n } from '../../../ui/i18n/i18n';
import { Toggle } from '../../../ui/primitives/toggle';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { useNotificationToggle } from '../hooks/use-notification-toggle';

const NOTE_KEYS = {
  confirming: 'group.notificationConfirming',
  saving: 'group.notificationSaving',
  notSaved: 'group.notificationNotSaved',
  uncertain: 'group.notificationUncertain',
} as const;

export function NotificationRow(props: {
  conversationId: string;
  settings: ImConversationNotificationSettings | undefined;
}) {
  const { t } = useI18n();
  const toggle = useNotificationToggle(props.conversationId, props.settings);
  const level = props.settings?.level;
  const hint =
    toggle.mode === 'unavailable'
      ? t('group.notificationUnavailable')
      : toggle.mode === 'upgradeRequired'
        ? t('group.notificationUpgradeRequired')
        : toggle.note
          ? t(NOTE_KEYS[toggle.note])
          : t('group.notificationHint');
  return (
    <div
      data-testid="island-notification-row"
      style={{ padding: '12px 16px', borderBottom: `1px solid ${color.borderHairline}`, display: 'grid', gap: 4 }}
    >
      <div style={{ display: 'flex', alignItems: 'center', gap: 12 }}>
        <span style={{ flex: 1, color: color.textPrimary, fontSize: fontSize.base }}>
          {t('group.notificationMuted')}
        </span>
        {level === 'ALL' || level === 'NONE' || level === undefined ? (
          <Toggle
            value={toggle.muted}
            label={t('group.notificationMuted')}
            disabled={toggle.mode !== 'editable' || toggle.busy}
            onChange={toggle.toggle}
          />
        ) : (
          // A switch would call this level "not muted"; it is neither on nor off, so it is named instead.
          <span data-testid="island-notification-level" style={{ color: color.textSecondary, fontSize: fontSize.sm }}>
            {t(level === 'MENTION' ? 'group.notificationLevelMention' : 'group.notificationLevelOther')}
          </span>
        )}
      </div>
      <div style={{ display: 'flex', alignItems: 'center', gap: 8 }}>
        <span
          data-note={toggle.mode === 'editable' ? (toggle.note ?? 'hint') : toggle.mode}
          style={{ flex: 1, color: color.textSecondary, fontSize: fontSize.xs }}
        >
          {hint}
        </span>
        {toggle.note === 'uncertain' && toggle.mode === 'editable' ? (
          <button
            type="button"
            onClick={toggle.retry}
            style={{ border: 'none', background: 'none', color: color.accentText, cursor: 'pointer' }}
          >
            {t('group.notificationRetry')}
          </button>
        ) : null}
      </div>
    </div>
  );
}
