import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';

export function FailureLine({ onRetry }: { onRetry?: () => void }) {
  const { t } = useI18n();
  return (
    <div
      data-testid="chat-send-failed"
      style={{ display: 'flex', gap: 8, marginTop: 4, fontSize: 12, lineHeight: '16px', color: color.danger }}
    >
      <span>{t('chat.sendFailed')}</span>
      {onRetry ? (
        <button
          type="button"
          onClick={onRetry}
          style={{
            border: 'none',
            background: 'none',
            padding: 0,
            font: 'inherit',
            fontWeight: 700,
            color: color.danger,
            cursor: 'pointer',
          }}
        >
          {t('common.retry')}
        </button>
      ) : null}
    </div>
  );
}
