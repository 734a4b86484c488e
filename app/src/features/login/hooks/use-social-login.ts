import { t } from '@lurq/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useLatest } from '../../../ui/hooks/use-latest';
import { rejectionCode, type DesktopGoogle } from '../api/desktop-google';
import type { LoginAuthOps } from '../api/login-auth';
import { loginErrorText } from '../rules/otp-rules';

export interface SocialLoginOptions {
  auth: Pick<LoginAuthOps, 'googleLogin'>;
  desktop: DesktopGoogle;
  inDesktopShell: boolean;
  overseas: boolean;
  onDone(): void;
}

export interface SocialLogin {
  googleAvailable: boolean;
  busy: boolean;
  error: string | null;
  startGoogle(): Promise<void>;
  clearError(): void;
}

/** Text for a rejection of the desktop sign-in; "cancelled" has none. */
export function desktopGoogleErrorText(code: string): string {
  switch (code) {
    case 'timeout':
      return t('login.desktopTimeout');
    case 'configuration_error':
      return t('login.desktopGoogleConfigurationError');
    case 'not_configured':
      return t('login.desktopGoogleUnavailable');
    default:
      return t('login.desktopFailed');
  }
}

/** Thrown inside the flow to end it with a text of our own. */
class SocialLoginStop extends Error {}

export function useSocialLogin({ auth, desktop, inDesktopShell, overseas, onDone }: SocialLoginOptions): SocialLogin {
  const [googleAvailable, setGoogleAvailable] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const mounted = useRef(true);
  const running = useRef(false);
  const nativePending = useRef(false);
  const latest = useLatest({ googleAvailable, onDone });

  useEffect(() => {
    mounted.current = true;
    if (inDesktopShell) {
      desktop.desktopGoogleStatus().then(
        (status) => mounted.current && setGoogleAvailable(status.configured),
        () => mounted.current && setGoogleAvailable(false),
      );
    }
    return () => {
      mounted.current = false;
      if (nativePending.current) desktop.cancelDesktopGoogleLogin().catch(() => undefined);
    };
  }, [desktop, inDesktopShell]);

  const startGoogle = useCallback(async () => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setError(null);
    try {
      if (!overseas) throw new Error('social login is overseas-only');
      if (!inDesktopShell || !latest.current.googleAvailable)
        throw new SocialLoginStop(t('login.desktopGoogleUnavailable'));
      let idToken: string;
      nativePending.current = true;
      try {
        idToken = await desktop.desktopGoogleLogin();
      } catch (reason) {
        const code = rejectionCode(reason);
        if (code === 'cancelled') return;
        if ((code === 'not_configured' || code === 'configuration_error') && mounted.current) setGoogleAvailable(false);
        throw new SocialLoginStop(desktopGoogleErrorText(code));
      } finally {
        nativePending.current = false;
      }
      // the screen was left: the sign-in is no longer wanted
      if (!mounted.current) return;
      await auth.googleLogin(idToken);
      latest.current.onDone();
    } catch (failure) {
      if (mounted.current) setError(failure instanceof SocialLoginStop ? failure.message : loginErrorText(failure));
    } finally {
      running.current = false;
      if (mounted.current) setBusy(false);
    }
  }, [auth, desktop, inDesktopShell, overseas, latest]);

  const clearError = useCallback(() => setError(null), []);

  return { googleAvailable: inDesktopShell && googleAvailable, busy, error, startGoogle, clearError };
}
