import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { goBackOrHome } from '../../ui/navigation/go-back';
import AppBackground from './app-background';
import { showToast } from '../../ui/toast/toast-store';
import { useI18n } from '../../ui/i18n/i18n';

/** Leaves at once: back (or to "/"), or straight to "/", with an optional toast first. */
export function LeaveScreen({ mode, toastKey }: { mode: 'back' | 'home'; toastKey?: string }) {
  const navigate = useNavigate();
  const { t } = useI18n();
  useEffect(() => {
    if (toastKey) showToast(t(toastKey));
    if (mode === 'home') void navigate('/', { replace: true });
    else goBackOrHome(navigate);
  }, [mode, toastKey, navigate, t]);
  return <AppBackground />;
}

export const NotFoundScreen = () => <LeaveScreen mode="back" />;
export const MiniAppHostScreen = () => <LeaveScreen mode="back" toastKey="miniApp.openOnPhone" />;
export const BackScreen = () => <LeaveScreen mode="back" />;
export const HomeRedirectScreen = () => <LeaveScreen mode="home" />;
