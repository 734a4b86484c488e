import { useEffect } from 'react';
import { useLatest } from '../hooks/use-latest';
import { hasEscClaim } from './esc-claims';
import { resolveEscAction } from './resolve-esc-action';

export interface EscNavigation {
  pathname: string;
  canGoBack: () => boolean;
  goBack: () => void;
}

function dialogOpen(): boolean {
  return document.querySelector('dialog[open]') !== null;
}

/** Escape goes back a screen inside the desktop shell, once navigation is ready. */
export function useDesktopEscClose(navigation: EscNavigation, navigationReady: boolean, insideShell: boolean): void {
  const latest = useLatest(navigation);
  useEffect(() => {
    if (!navigationReady || !insideShell || typeof document === 'undefined') return undefined;
    const onKeyDown = (event: KeyboardEvent) => {
      const nav = latest.current;
      const action = resolveEscAction({
        key: event.key,
        isComposing: event.isComposing || event.keyCode === 229,
        repeat: event.repeat,
        dialogOpen: dialogOpen(),
        hasClaim: hasEscClaim(),
        pathname: nav.pathname,
        canGoBack: nav.canGoBack(),
      });
      if (action !== 'back') return;
      event.preventDefault();
      nav.goBack();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [navigationReady, insideShell, latest]);
}
