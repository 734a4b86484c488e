import { isDebugToolsEnabled } from '@lurq/core';
import { useCallback, type ComponentType } from 'react';
import { useNavigate } from 'react-router';
import { OverseasLoginScreen } from './components/overseas-login-screen';
import type { LegalPage } from './components/method-select-step';

/**
 * The "/login" screen, given the legal-page opener the app owns. A successful sign-in replaces the route
 * with the root, whose resolver picks the first screen.
 */
export function createLoginRouteScreen(openLegalUrl: (page: LegalPage) => void): ComponentType {
  return function LoginRouteScreen() {
    const navigate = useNavigate();
    const onDone = useCallback(() => void navigate('/', { replace: true }), [navigate]);
    const onOpenDebug = useCallback(() => {
      if (isDebugToolsEnabled()) void navigate('/debug');
    }, [navigate]);
    return <OverseasLoginScreen onDone={onDone} openLegalUrl={openLegalUrl} onOpenDebug={onOpenDebug} />;
  };
}
