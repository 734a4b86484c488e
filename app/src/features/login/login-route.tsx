import { isDebugToolsEnabled, openLegalUrl } from '@lurq/core';
import { useCallback, useState } from 'react';
import { useNavigate } from 'react-router';
import { useCore } from '../../app/feature-api/app-services';
import { createDesktopGoogle } from './api/desktop-google';
import { controllerAuthOps } from './api/login-auth';
import { OverseasLoginScreen } from './components/overseas-login-screen';
import type { LegalPage } from './components/method-select-step';

/**
 * The "/login" screen. A successful sign-in replaces the route with the root, whose guard picks the first
 * screen.
 */
export default function LoginRouteScreen() {
  const core = useCore();
  const navigate = useNavigate();
  const [auth] = useState(() => controllerAuthOps(core.authController));
  const [desktop] = useState(createDesktopGoogle);
  const onDone = useCallback(() => void navigate('/', { replace: true }), [navigate]);
  const onOpenDebug = useCallback(() => {
    if (isDebugToolsEnabled()) void navigate('/debug');
  }, [navigate]);
  const openLegal = useCallback((page: LegalPage) => openLegalUrl(core.shell, page), [core]);
  return (
    <OverseasLoginScreen
      onDone={onDone}
      openLegalUrl={openLegal}
      onOpenDebug={onOpenDebug}
      auth={auth}
      desktop={desktop}
      inDesktopShell={core.shell.isDesktopShell()}
    />
  );
}
