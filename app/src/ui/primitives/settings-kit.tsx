import type { ReactNode } from 'react';
import { Icon, type IconName } from '../icons/icon';
import { color } from '../tokens/color';
import { fontSize, radius, weight } from '../tokens/tokens';

export function SectionLabel({ children }: { children: ReactNode }) {
  return (
    <div
      style={{
        fontSize: fontSize.xs,
        fontWeight: weight.bold,
        color: color.textTertiary,
        padding: '16px 4px 8px',
        textTransform: 'uppercase',
      }}
    >
      {children}
    </div>
  );
}

/** A group of rows on one rounded surface. */
export function MeCard({ children }: { children: ReactNode }) {
  return (
    <div style={{ background: color.bgSurface, borderRadius: radius.cardStandard, overflow: 'hidden' }}>{children}</div>
  );
}

export const SettingCard = MeCard;

export function MeRow({
  icon,
  title,
  value,
  onPress,
  danger,
  trailing,
}: {
  icon?: IconName;
  title: string;
  value?: string;
  onPress?: () => void;
  danger?: boolean;
  trailing?: ReactNode;
}) {
  const ink = danger ? color.danger : color.textPrimary;
  return (
    <button
      type="button"
      onClick={onPress}
      disabled={!onPress}
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 12,
        width: '100%',
        minHeight: 52,
        padding: '0 16px',
        border: 'none',
        borderBottom: `1px solid ${color.borderHairline}`,
        background: 'transparent',
        color: ink,
        fontSize: fontSize.base,
        textAlign: 'left',
        cursor: onPress ? 'pointer' : 'default',
      }}
    >
      {icon ? <Icon name={icon} size={20} color={ink} /> : null}
      <span style={{ flex: 1 }}>{title}</span>
      {value ? <span style={{ color: color.textSecondary, fontSize: fontSize.sm }}>{value}</span> : null}
      {trailing ?? (onPress ? <Icon name="chevron-right" size={16} color={color.textTertiary} /> : null)}
    </button>
  );
}

export function MeSubpageHeader({ title, onBack, right }: { title: string; onBack?: () => void; right?: ReactNode }) {
  return (
    <div style={{ height: 56, display: 'flex', alignItems: 'center', padding: '0 8px', gap: 4 }}>
      {onBack ? (
        <button
          type="button"
          aria-label="back"
          onClick={onBack}
          style={{ background: 'none', border: 'none', padding: 8, cursor: 'pointer' }}
        >
          <Icon name="chevron-left" size={22} color={color.textPrimary} />
        </button>
      ) : null}
      <div style={{ flex: 1, fontSize: fontSize.md, fontWeight: weight.bold, color: color.textPrimary }}>{title}</div>
      {right}
    </div>
  );
}
