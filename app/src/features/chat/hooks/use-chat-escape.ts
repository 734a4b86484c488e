import { useEffect } from 'react';
import { useLatest } from '../../../ui/hooks/use-latest';

/**
 * Escape for a chat: it runs `leave` instead of the app's go-back (which a pane or a page opened afresh does
 * not have), unless an input method composes, a dialog is open or something else claimed the key.
 */
export function useChatEscape(active: boolean, leave: () => void, otherClaim: () => boolean): void {
  const latest = useLatest({ leave, otherClaim });
  useEffect(() => {
    if (!active) return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.repeat || event.isComposing || event.keyCode === 229) return;
      if (document.querySelector('dialog[open]') || latest.current.otherClaim()) return;
      // before the app's own go-back, which listens on the document
      event.preventDefault();
      event.stopImmediatePropagation();
      latest.current.leave();
    };
    window.addEventListener('keydown', onKeyDown, true);
    return () => window.removeEventListener('keydown', onKeyDown, true);
  }, [active, latest]);
}
