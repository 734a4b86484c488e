import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';

/** A page that could not load: what happened and a retry. */
export function LoadFailed({ textKey, onRetry }: { textKey: string; onRetry: () => void }) {
  const { t } = useI18n();
  return (
    <div
      role="alert"
      style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 16, padding: '64px 24px' }}
    >
      <p style={{ margin: 0, color: color.textSecondary, fontSize: fontSize.base, textAlign: 'center' }}>
        {t(textKey)}
      </p>
      <Button title={t('common.retry')} variant="secondary" onPress={onRetry} />
    </div>
  );
}
