import type { CSSProperties, ReactNode } from 'react';
import { color } from '../tokens/color';

export type GradientPreset = 'violet-top' | 'violet-strong' | 'violet-soft' | 'plain' | 'surface';

function gradient(preset: GradientPreset): string {
  switch (preset) {
    case 'violet-top':
      return `linear-gradient(180deg, ${color.accentSoft} 0%, ${color.bgApp} 40%)`;
    case 'violet-strong':
      return `linear-gradient(180deg, ${color.accent} 0%, ${color.accentSoft} 45%, ${color.bgApp} 100%)`;
    case 'violet-soft':
      return `linear-gradient(180deg, ${color.accentSoft} 0%, ${color.bgApp} 100%)`;
    case 'surface':
      return color.bgSurface;
    default:
      return color.bgApp;
  }
}

export function GradientBackground({ preset = 'plain' }: { preset?: GradientPreset }) {
  return <div aria-hidden style={{ position: 'absolute', inset: 0, background: gradient(preset), zIndex: 0 }} />;
}

/** A page: the app background, an optional gradient and the safe-area padding. */
export function Screen({
  gradient: preset,
  safeArea = true,
  style,
  children,
}: {
  gradient?: GradientPreset;
  safeArea?: boolean;
  style?: CSSProperties;
  children: ReactNode;
}) {
  return (
    <div
      style={{
        position: 'absolute',
        inset: 0,
        background: color.bgApp,
        display: 'flex',
        flexDirection: 'column',
        overflow: 'auto',
        padding: safeArea
          ? 'env(safe-area-inset-top, 0px) env(safe-area-inset-right, 0px) env(safe-area-inset-bottom, 0px) env(safe-area-inset-left, 0px)'
          : undefined,
        ...style,
      }}
    >
      {preset ? <GradientBackground preset={preset} /> : null}
      <div style={{ position: 'relative', flex: 1, display: 'flex', flexDirection: 'column' }}>{children}</div>
    </div>
  );
}
