import { useEffect, useRef, useState } from 'react';
import { springStep } from './spring';

/** A number that follows `target` on the panel spring, or jumps there with reduced motion. */
export function useSpringValue(target: number, reduced: boolean): number {
  const [value, setValue] = useState(target);
  const motion = useRef({ position: target, velocity: 0 });

  useEffect(() => {
    if (reduced) {
      motion.current = { position: target, velocity: 0 };
      return undefined;
    }
    let frame = 0;
    let last = performance.now();
    const tick = (now: number) => {
      const next = springStep(motion.current.position, motion.current.velocity, target, (now - last) / 1000);
      last = now;
      motion.current = { position: next.position, velocity: next.velocity };
      setValue(next.position);
      if (!next.rest) frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(frame);
  }, [target, reduced]);

  return reduced ? target : value;
}
