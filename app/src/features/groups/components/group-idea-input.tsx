import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';

/**
 * The wizard's idea field. Dictation belongs to another edition, so this one offers no microphone; the field is
 * read-only while the wizard works.
 */
export function GroupIdeaInput({
  value,
  onChange,
  busy,
}: {
  value: string;
  onChange: (text: string) => void;
  busy: boolean;
}) {
  const { t } = useI18n();
  return (
    <label style={{ display: 'grid', gap: 8 }}>
      <span style={{ fontSize: 14, fontWeight: 600, color: color.textPrimary }}>{t('collaboration.ideaStep')}</span>
      <textarea
        data-testid="group-idea"
        value={value}
        readOnly={busy}
        placeholder={t('collaboration.ideaPlaceholder')}
        onChange={(event) => onChange(event.target.value)}
        style={{
          minHeight: 240,
          padding: 14,
          boxSizing: 'border-box',
          border: `1px solid ${color.borderSubtle}`,
          borderRadius: 16,
          background: color.bgSurface,
          color: color.textPrimary,
          font: 'inherit',
          fontSize: 15,
          lineHeight: 1.5,
          resize: 'vertical',
        }}
      />
    </label>
  );
}
