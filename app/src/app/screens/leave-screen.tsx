import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { goBackOrHome } from './navigation';
import AppBackground from './app-background';
import { showToast } from '../../ui/toast/toast-store';
import { tr } from '../../ui/translate';

/** Leaves at once: back (or to "/"), or straight to "/", with an optional toast first. */
export function LeaveScreen({ mode, toastKey }: { mode: 'back' | 'home'; toastKey?: string }) {
  const navigate = useNavigate();
  useEffect(() => {
    if (toastKey) showToast(tr(toastKey));
    if (mode === 'home') void navigate('/', { replace: true });
    else goBackOrHome(navigate);
  }, [mode, toastKey, navigate]);
  return <AppBackground />;
}

export const NotFoundScreen = () => <LeaveScreen mode="back" />;
export const MiniAppHostScreen = () => <LeaveScreen mode="back" toastKey="miniApp.openOnPhone" />;
export const BackScreen = () => <LeaveScreen mode="back" />;
export const HomeRedirectScreen = () => <LeaveScreen mode="home" />;
