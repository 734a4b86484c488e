import { useEffect } from 'react';
import { useAppServices } from '../../../app/feature-api/app-services';

/** Refreshes the balance while the screen is shown: on showing, and each time the window becomes active. */
export function useWalletAutoRefresh(): void {
  const { stores } = useAppServices();
  useEffect(() => {
    const refresh = () => void stores.wallet.getState().refresh();
    refresh();
    const onVisible = () => {
      if (document.visibilityState === 'visible') refresh();
    };
    window.addEventListener('focus', refresh);
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      window.removeEventListener('focus', refresh);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, [stores]);
}
