import { useEffect, useState } from 'react';

function overlap(): number {
  if (typeof window === 'undefined' || !window.visualViewport) return 0;
  const { height, offsetTop } = window.visualViewport;
  return Math.max(0, Math.round(window.innerHeight - height - offsetTop));
}

/** Pixels of the page hidden under an on-screen keyboard; 0 with a physical keyboard. */
export function useKeyboardOverlap(): number {
  const [value, setValue] = useState(overlap);
  useEffect(() => {
    const viewport = typeof window !== 'undefined' ? window.visualViewport : null;
    if (!viewport) return undefined;
    const update = () => setValue(overlap());
    viewport.addEventListener('resize', update);
    return () => viewport.removeEventListener('resize', update);
  }, []);
  return value;
}
