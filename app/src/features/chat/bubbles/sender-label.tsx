import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontFamily } from '../../../ui/tokens/font-family';

export function ChatSenderLabel({ name, ai }: { name: string; ai: boolean }) {
  const { t } = useI18n();
  return (
    <div style={{ display: 'flex', alignItems: 'center', gap: 4, margin: '0 4px 3px', minWidth: 0 }}>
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
        {name}
      </span>
      {ai ? (
        <span
          style={{
            fontSize: 9,
            lineHeight: '13px',
            padding: '0 4px',
            borderRadius: 4,
            background: color.accentSoft,
            color: color.accentText,
            fontFamily: fontFamily.pixel,
          }}
        >
          {t('chat.aiTag')}
        </span>
      ) : null}
    </div>
  );
}
