import type { CSSProperties, MouseEvent, ReactNode } from 'react';
import { color } from '../../../ui/tokens/color';

// A press inside a card is the card's: it must not reach the row (which would open the message menu).
export const stopPress = (event: MouseEvent) => event.stopPropagation();

/** The box every card message is drawn in; pressable as a whole when `onPress` is given. */
export function CardMessageFrame(props: {
  variant: string;
  instanceId: string | null;
  onPress?: (() => void) | undefined;
  children: ReactNode;
}) {
  const pressable = props.onPress
    ? {
        role: 'button' as const,
        tabIndex: 0,
        onClick: (event: MouseEvent) => {
          stopPress(event);
          props.onPress?.();
        },
      }
    : {};
  return (
    <div
      data-card-message={props.variant}
      data-card-instance={props.instanceId ?? undefined}
      {...pressable}
      style={{
        width: 280,
        maxWidth: '100%',
        boxSizing: 'border-box',
        padding: 12,
        borderRadius: 12,
        border: `1px solid ${color.borderCard}`,
        background: color.bgSurface,
        color: color.textPrimary,
        display: 'flex',
        flexDirection: 'column',
        gap: 6,
        cursor: props.onPress ? 'pointer' : 'default',
      }}
    >
      {props.children}
    </div>
  );
}

export const cardTitleStyle: CSSProperties = { fontSize: 15, fontWeight: 600, overflowWrap: 'anywhere' };
export const cardBodyStyle: CSSProperties = { fontSize: 13, color: color.textSecondary, overflowWrap: 'anywhere' };
export const cardCaptionStyle: CSSProperties = { fontSize: 12, color: color.textTertiary };

export function CardButton(props: {
  label: string;
  onPress(): void;
  disabled?: boolean;
  primary?: boolean;
  testId?: string;
}) {
  return (
    <button
      type="button"
      data-card-button={props.testId}
      disabled={props.disabled}
      onClick={(event) => {
        stopPress(event);
        props.onPress();
      }}
      style={{
        border: props.primary ? 'none' : `1px solid ${color.borderDefault}`,
        background: props.primary ? color.accentSolid : 'transparent',
        color: props.primary ? color.accentOn : color.accentText,
        borderRadius: 8,
        padding: '6px 12px',
        fontSize: 13,
        cursor: props.disabled ? 'default' : 'pointer',
        opacity: props.disabled ? 0.5 : 1,
      }}
    >
      {props.label}
    </button>
  );
}

/** An icon of an item: a picture (its URL passed the media check when the card was read) or a short mark. */
export function CardIcon({ icon, size = 24 }: { icon: string | null; size?: number }) {
  if (!icon) return null;
  if (icon.includes('://')) {
    return <img src={icon} alt="" width={size} height={size} style={{ borderRadius: 6, objectFit: 'cover' }} />;
  }
  return (
    <span aria-hidden style={{ fontSize: size * 0.8, width: size, textAlign: 'center' }}>
      {icon}
    </span>
  );
}
