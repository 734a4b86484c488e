import type { CSSProperties, ReactNode } from 'react';
import { color } from '../tokens/color';
import { radius } from '../tokens/tokens';

export function DashedLine({ tint }: { tint?: string }) {
  return <div aria-hidden style={{ borderTop: `1.5px dashed ${tint ?? color.borderDefault}`, height: 0 }} />;
}

/** A row of small stripes along a ticket's edge. */
export function TicketStripe({ tint, count = 12 }: { tint?: string; count?: number }) {
  return (
    <div aria-hidden style={{ display: 'flex', gap: 4 }}>
      {Array.from({ length: count }, (_, i) => (
        <span key={i} style={{ flex: 1, height: 4, borderRadius: 2, background: tint ?? color.accentSoft }} />
      ))}
    </div>
  );
}

/** A card with notches cut into both sides, like a ticket stub. */
export function TicketShell({ children, style }: { children: ReactNode; style?: CSSProperties }) {
  const notch: CSSProperties = {
    position: 'absolute',
    top: '50%',
    width: 16,
    height: 16,
    borderRadius: 8,
    background: color.bgApp,
    transform: 'translateY(-50%)',
  };
  return (
    <div
      style={{ position: 'relative', background: color.bgSurface, borderRadius: radius.card, padding: 16, ...style }}
    >
      <span aria-hidden style={{ ...notch, left: -8 }} />
      <span aria-hidden style={{ ...notch, right: -8 }} />
      {children}
    </div>
  );
}
