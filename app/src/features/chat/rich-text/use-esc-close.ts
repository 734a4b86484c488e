import { useEffect } from 'react';
import { claimEsc, releaseEsc } from '../../../ui/esc/esc-claims';
import { useLatest } from '../../../ui/hooks/use-latest';

/**
 * While `open`, Escape closes this overlay and nothing else: the overlay holds an Escape claim, so the global
 * Escape-back leaves the screen alone.
 */
export function useEscClose(open: boolean, onClose: () => void): void {
  const latest = useLatest(onClose);
  useEffect(() => {
    if (!open) return undefined;
    claimEsc();
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.isComposing) return;
      event.preventDefault();
      event.stopPropagation();
      latest.current();
    };
    document.addEventListener('keydown', onKeyDown, true);
    return () => {
      document.removeEventListener('keydown', onKeyDown, true);
      releaseEsc();
    };
  }, [open, latest]);
}
