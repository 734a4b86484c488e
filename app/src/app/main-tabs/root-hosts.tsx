import type { ReactNode } from 'react';

/** Passes its children through unchanged on this platform. */
export function HorizontalSafeArea({ children }: { children: ReactNode }) {
  return <>{children}</>;
}

/** The right safe-area inset is 0 on the desktop, so the column has no room and draws nothing. */
export function VerticalBarOverlay() {
  return null;
}
