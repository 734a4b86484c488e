import { useEffect } from 'react';
import { useAuthView, useCore } from '../feature-api/app-services';

/** Launch settings follow the signed-in user, and refresh whenever the window becomes active again. */
export function useLaunchSync(): void {
  const { launch } = useCore();
  const status = useAuthView((s) => s.status);
  const userNo = useAuthView((s) => s.session?.userNo ?? null);
  useEffect(() => {
    if (status === 'loading') return;
    void launch.getState().sync(userNo);
  }, [launch, status, userNo]);
  useEffect(() => {
    const onActive = () => {
      if (document.visibilityState === 'visible') void launch.getState().refreshSettings();
    };
    document.addEventListener('visibilitychange', onActive);
    window.addEventListener('focus', onActive);
    return () => {
      document.removeEventListener('visibilitychange', onActive);
      window.removeEventListener('focus', onActive);
    };
  }, [launch]);
}
