import type { CSSProperties, ReactNode } from 'react';
import { PressableScale } from './pressable-scale';
import { Spinner } from './spinner';
import { color } from '../tokens/color';
import { fontFamily } from '../tokens/font-family';
import { radius, weight } from '../tokens/tokens';

export type ButtonVariant = 'primary' | 'secondary' | 'ghost' | 'danger' | 'danger-outline' | 'pixel';
export type ButtonSize = 'sm' | 'md' | 'lg';

const SIZES: Record<ButtonSize, { height: number; fontSize: number }> = {
  sm: { height: 36, fontSize: 13 },
  md: { height: 44, fontSize: 15 },
  lg: { height: 52, fontSize: 16 },
};

function variantStyle(variant: ButtonVariant): CSSProperties {
  switch (variant) {
    case 'primary':
      return { background: color.accentSolid, color: color.accentOn };
    case 'secondary':
      return { background: color.accentSoft, color: color.accentText };
    case 'ghost':
      return { background: 'transparent', color: color.textPrimary };
    case 'danger':
      return { background: color.danger, color: '#FFFFFF' };
    case 'danger-outline':
      return { background: 'transparent', color: color.danger, boxShadow: `inset 0 0 0 1.5px ${color.danger}` };
    case 'pixel':
      return {
        background: color.accentSolid,
        color: color.accentOn,
        fontFamily: fontFamily.pixel,
        borderRadius: radius.sm,
      };
  }
}

export interface ButtonProps {
  title?: string;
  children?: ReactNode;
  onPress?: () => void;
  variant?: ButtonVariant;
  size?: ButtonSize;
  disabled?: boolean;
  busy?: boolean;
  fullWidth?: boolean;
  style?: CSSProperties;
}

export function Button({
  title,
  children,
  onPress,
  variant = 'primary',
  size = 'md',
  disabled,
  busy,
  fullWidth,
  style,
}: ButtonProps) {
  const dims = SIZES[size];
  const inactive = Boolean(disabled || busy);
  const look = variantStyle(variant);
  return (
    <PressableScale
      onPress={inactive ? undefined : onPress}
      disabled={inactive}
      style={{
        height: dims.height,
        fontSize: dims.fontSize,
        fontWeight: weight.bold,
        borderRadius: radius.pill,
        padding: '0 20px',
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 8,
        width: fullWidth ? '100%' : undefined,
        opacity: inactive ? 0.45 : 1,
        ...look,
        ...style,
      }}
    >
      {busy ? <Spinner size={dims.fontSize} tint={String(look.color)} /> : null}
      {title ?? children}
    </PressableScale>
  );
}
