import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import type { SystemRow } from '../rows/chat-row-types';

export function SystemRowView({ row, onReedit }: { row: SystemRow; onReedit?: () => void }) {
  const { t } = useI18n();
  return (
    <div style={{ display: 'flex', justifyContent: 'center', padding: '6px 24px' }}>
      <span
        data-testid="chat-system-row"
        style={{
          fontSize: 12,
          lineHeight: '17px',
          color: color.textSecondary,
          background: color.bgSubtle,
          borderRadius: 999,
          padding: '3px 10px',
          textAlign: 'center',
          whiteSpace: 'pre-wrap',
        }}
      >
        {row.text}
        {row.reedit && onReedit ? (
          <>
            {' '}
            <button
              type="button"
              onClick={onReedit}
              style={{
                border: 'none',
                background: 'none',
                padding: 0,
                font: 'inherit',
                color: color.accentText,
                cursor: 'pointer',
              }}
            >
              {t('chat.recallReedit')}
            </button>
          </>
        ) : null}
      </span>
    </div>
  );
}
