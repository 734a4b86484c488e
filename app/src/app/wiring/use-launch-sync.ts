import { useAuthStore, useLaunchStore } from '@lurq/core';
import { useEffect } from 'react';
import { useStore } from 'zustand';

/** Launch settings follow the signed-in user, and refresh whenever the window becomes active again. */
export function useLaunchSync(): void {
  const status = useStore(useAuthStore, (s) => s.status);
  const userNo = useStore(useAuthStore, (s) => s.session?.userNo ?? null);
  useEffect(() => {
    if (status === 'loading') return;
    void useLaunchStore.getState().sync(userNo);
  }, [status, userNo]);
  useEffect(() => {
    const onActive = () => {
      if (document.visibilityState === 'visible') void useLaunchStore.getState().refreshSettings();
    };
    document.addEventListener('visibilitychange', onActive);
    window.addEventListener('focus', onActive);
    return () => {
      document.removeEventListener('visibilitychange', onActive);
      window.removeEventListener('focus', onActive);
    };
  }, []);
}
