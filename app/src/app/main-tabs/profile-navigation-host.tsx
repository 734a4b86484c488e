import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { useStore } from 'zustand';
import { useAppServices } from '../feature-api/app-services';
import { useUserNo } from '../layout/session-hooks';
import { useNavigationReady } from '../layout/root-layout';

/**
 * Pushes "/profile/[userNo]" for a pending profile open, once navigation is ready and the open was made by the
 * account still signed in (an account change resets the store, which drops it).
 */
export function ProfileNavigationHost() {
  const { stores } = useAppServices();
  const pending = useStore(stores.profileNavigation, (s) => s.pending);
  const userNo = useUserNo();
  const ready = useNavigationReady();
  const navigate = useNavigate();
  useEffect(() => {
    if (!ready || !pending) return;
    stores.profileNavigation.getState().clearPending(pending.key);
    if (pending.account !== userNo) return;
    const query = new URLSearchParams({ context: pending.key });
    void navigate(`/profile/${encodeURIComponent(pending.spec.userNo)}?${query.toString()}`);
  }, [ready, pending, userNo, navigate, stores]);
  return null;
}
