import { useEffect } from 'react';
import { useAppServices } from '../../../app/feature-api/app-services';

/**
 * Asks the server for the reaction catalogue again whenever the chat screen comes to the front and whenever the
 * window returns to the foreground, so reactions added on the server show up without a restart. The store itself
 * shares concurrent loads and waits 30 s after a failed one.
 */
export function useReactionCatalogRefresh(screenFocused: boolean): void {
  const catalog = useAppServices().stores.reactionCatalog;
  useEffect(() => {
    if (screenFocused) void catalog.getState().refreshReactionCatalog();
  }, [catalog, screenFocused]);
  useEffect(() => {
    const onForeground = () => {
      if (document.visibilityState === 'visible' && document.hasFocus())
        void catalog.getState().refreshReactionCatalog();
    };
    window.addEventListener('focus', onForeground);
    document.addEventListener('visibilitychange', onForeground);
    return () => {
      window.removeEventListener('focus', onForeground);
      document.removeEventListener('visibilitychange', onForeground);
    };
  }, [catalog]);
}
