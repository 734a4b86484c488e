import type { ReactNode } from 'react';
import { palette } from '../tokens/palette';
import { fontFamily } from '../tokens/font-family';

export type BadgeColor = 'berry' | 'coffee' | 'honey' | 'green' | 'ink' | 'gray';

const TONES: Record<BadgeColor, { soft: string; solid: string; ink: string }> = {
  berry: { soft: palette.strawberry[50], solid: palette.strawberry[500], ink: palette.strawberry[600] },
  coffee: { soft: palette.coffee[50], solid: palette.coffee[500], ink: palette.coffee[700] },
  honey: { soft: palette.honey[50], solid: palette.honey[600], ink: palette.honey[700] },
  green: { soft: palette.green[50], solid: palette.green[500], ink: palette.green[600] },
  ink: { soft: palette.ink[100], solid: palette.ink[900], ink: palette.ink[900] },
  gray: { soft: palette.ink[100], solid: palette.ink[400], ink: palette.ink[500] },
};

export function Badge({
  tone = 'berry',
  variant = 'soft',
  small,
  children,
}: {
  tone?: BadgeColor;
  variant?: 'soft' | 'solid' | 'outline' | 'pixel';
  small?: boolean;
  children: ReactNode;
}) {
  const t = TONES[tone];
  const solid = variant === 'solid';
  return (
    <span
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        height: small ? 18 : 22,
        padding: small ? '0 6px' : '0 8px',
        borderRadius: variant === 'pixel' ? 2 : 999,
        fontSize: small ? 10 : 12,
        fontWeight: 700,
        fontFamily: variant === 'pixel' ? fontFamily.pixel : undefined,
        background: solid ? t.solid : variant === 'outline' ? 'transparent' : t.soft,
        color: solid ? '#FFFFFF' : t.ink,
        border: variant === 'outline' ? `1px solid ${t.ink}` : undefined,
      }}
    >
      {children}
    </span>
  );
}
