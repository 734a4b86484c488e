import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { Spinner } from '../../../ui/primitives/spinner';
import { Toggle } from '../../../ui/primitives/toggle';

/** A row with a title, an optional line below it and a switch; a spinner stands in while the value is unknown. */
export function SettingSwitchRow({
  title,
  subtitle,
  value,
  disabled,
  onChange,
}: {
  title: string;
  subtitle?: string;
  /** null while the settings are not known yet. */
  value: boolean | null;
  disabled: boolean;
  onChange: (next: boolean) => void;
}) {
  return (
    <div
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 12,
        minHeight: 56,
        padding: '10px 16px',
        borderBottom: `1px solid ${color.borderHairline}`,
      }}
    >
      <div style={{ flex: 1, display: 'flex', flexDirection: 'column', gap: 2 }}>
        <span style={{ fontSize: fontSize.base, color: color.textPrimary }}>{title}</span>
        {subtitle ? <span style={{ fontSize: fontSize.xs, color: color.textSecondary }}>{subtitle}</span> : null}
      </div>
      {value === null ? (
        <Spinner size={20} />
      ) : (
        <Toggle value={value} disabled={disabled} onChange={onChange} label={title} />
      )}
    </div>
  );
}
