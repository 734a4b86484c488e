import { useI18n } from '../../../ui/i18n/i18n';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';

/** The bottom bar of selection mode: delete (and, once content sharing exists, forward). */
export function SelectionBar({ count, busy, onDelete }: { count: number; busy: boolean; onDelete: () => void }) {
  const { t } = useI18n();
  const disabled = count === 0 || busy;
  return (
    <div
      style={{
        height: 56,
        flexShrink: 0,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        borderTop: `1px solid ${color.borderSubtle}`,
        background: color.bgSurface,
      }}
    >
      <button
        type="button"
        data-testid="chat-selection-delete"
        disabled={disabled}
        onClick={onDelete}
        style={{
          display: 'inline-flex',
          alignItems: 'center',
          gap: 8,
          border: 'none',
          background: 'none',
          font: 'inherit',
          fontSize: 15,
          fontWeight: 700,
          color: color.danger,
          opacity: disabled ? 0.35 : 1,
          cursor: disabled ? 'default' : 'pointer',
        }}
      >
        {busy ? <Spinner size={16} tint={color.danger} /> : null}
        {t('chat.actionDelete')}
      </button>
    </div>
  );
}
