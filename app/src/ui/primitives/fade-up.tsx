import { useEffect, useState, type ReactNode } from 'react';
import { useReducedMotion } from '../motion/use-reduced-motion';

/** Fades in and rises 12 pixels in 500 ms after an optional delay. */
export function FadeUp({ delayMs = 0, children }: { delayMs?: number; children: ReactNode }) {
  const reduced = useReducedMotion();
  const [delayed, setShown] = useState(false);
  const shown = reduced || delayed;
  useEffect(() => {
    if (reduced) return undefined;
    const timer = setTimeout(() => setShown(true), delayMs);
    return () => clearTimeout(timer);
  }, [delayMs, reduced]);
  return (
    <div
      style={{
        opacity: shown ? 1 : 0,
        transform: `translateY(${shown ? 0 : 12}px)`,
        transition: reduced ? undefined : 'opacity 500ms ease-out, transform 500ms ease-out',
      }}
    >
      {children}
    </div>
  );
}
