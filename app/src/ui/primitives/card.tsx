import type { CSSProperties, ReactNode } from 'react';
import { color } from '../tokens/color';
import { radius } from '../tokens/tokens';

export function Card({
  variant = 'soft',
  style,
  children,
}: {
  variant?: 'soft' | 'flat' | 'accent';
  style?: CSSProperties;
  children: ReactNode;
}) {
  const look: CSSProperties =
    variant === 'accent'
      ? { background: color.accentSoft }
      : variant === 'flat'
        ? { background: color.bgSurface, border: `1px solid ${color.borderCard}` }
        : { background: color.bgSurface };
  return <div style={{ borderRadius: radius.card, padding: 16, ...look, ...style }}>{children}</div>;
}
