import { Button } from '../../ui/primitives/button';
import { useI18n } from '../../ui/i18n/i18n';
import { color } from '../../ui/tokens/color';
import { fontSize } from '../../ui/tokens/tokens';

const panelStyle = {
  position: 'fixed',
  inset: 0,
  background: color.bgApp,
  display: 'flex',
  flexDirection: 'column',
  alignItems: 'center',
  justifyContent: 'center',
  gap: 16,
} as const;

/** A full-screen "Couldn't load" with its actions: never an endless spinner. */
export function LoadFailedPanel({ actions }: { actions: { title: string; onPress(): void }[] }) {
  const { t } = useI18n();
  return (
    <div role="alert" style={panelStyle}>
      <div style={{ fontSize: fontSize.base, color: color.textPrimary }}>{t('common.loadFailed')}</div>
      <div style={{ display: 'flex', gap: 10 }}>
        {actions.map((action) => (
          <Button key={action.title} title={action.title} variant="secondary" onPress={action.onPress} />
        ))}
      </div>
    </div>
  );
}

/** The session restore at start failed: try again, or sign out and start over. */
export function BootstrapFailedPanel({ onRetry, onSignOut }: { onRetry(): void; onSignOut(): void }) {
  const { t } = useI18n();
  return (
    <LoadFailedPanel
      actions={[
        { title: t('common.retry'), onPress: onRetry },
        { title: t('me.signOut'), onPress: onSignOut },
      ]}
    />
  );
}
