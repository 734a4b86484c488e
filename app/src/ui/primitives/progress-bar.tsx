import { color } from '../tokens/color';
import { motion } from '../motion/motion';
import { useReducedMotion } from '../motion/use-reduced-motion';

/** Segments of 5-pixel bars; a newly filled segment grows into place. */
export function ProgressBar({ total, filled }: { total: number; filled: number }) {
  const reduced = useReducedMotion();
  const count = Math.max(0, Math.floor(total));
  return (
    <div
      role="progressbar"
      aria-valuemin={0}
      aria-valuemax={count}
      aria-valuenow={filled}
      style={{ display: 'flex', gap: 4 }}
    >
      {Array.from({ length: count }, (_, i) => (
        <div
          key={i}
          style={{ flex: 1, height: 5, borderRadius: 3, background: color.borderSubtle, overflow: 'hidden' }}
        >
          <div
            style={{
              height: '100%',
              width: i < filled ? '100%' : '0%',
              background: color.accent,
              transition: reduced ? undefined : `width ${motion.progress}ms ease-out`,
            }}
          />
        </div>
      ))}
    </div>
  );
}
