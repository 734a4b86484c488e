import { render } from '@testing-library/react';
import { vi } from 'vitest';
import { OverseasLoginScreen } from './overseas-login-screen';
import { I18nProvider } from '../../../ui/i18n/i18n';
import type { DesktopGoogle } from '../api/desktop-google';
import type { LoginAuthOps } from '../api/login-auth';

export type FakeAuth = { [K in keyof LoginAuthOps]: ReturnType<typeof vi.fn<LoginAuthOps[K]>> };

export function makeAuth(overrides: Partial<LoginAuthOps> = {}): FakeAuth {
  return {
    sendEmailOtp: vi.fn<LoginAuthOps['sendEmailOtp']>(overrides.sendEmailOtp ?? (async () => undefined)),
    verifyEmailOtp: vi.fn<LoginAuthOps['verifyEmailOtp']>(overrides.verifyEmailOtp ?? (async () => undefined)),
    sendOtp: vi.fn<LoginAuthOps['sendOtp']>(overrides.sendOtp ?? (async () => undefined)),
    verifyOtp: vi.fn<LoginAuthOps['verifyOtp']>(overrides.verifyOtp ?? (async () => undefined)),
    googleLogin: vi.fn<LoginAuthOps['googleLogin']>(overrides.googleLogin ?? (async () => undefined)),
  };
}

export function makeDesktop(overrides: Partial<DesktopGoogle> = {}): DesktopGoogle {
  return {
    desktopGoogleStatus: vi.fn(overrides.desktopGoogleStatus ?? (async () => ({ configured: true }))),
    desktopGoogleLogin: vi.fn(overrides.desktopGoogleLogin ?? (async () => 'id-token')),
    cancelDesktopGoogleLogin: vi.fn(overrides.cancelDesktopGoogleLogin ?? (async () => undefined)),
  };
}

/** The screen with fake auth and shell; the clock follows the (fake) wall clock. */
export function renderLoginScreen(
  options: { auth?: FakeAuth; desktop?: DesktopGoogle; inDesktopShell?: boolean } = {},
) {
  const auth = options.auth ?? makeAuth();
  const desktop = options.desktop ?? makeDesktop();
  const onDone = vi.fn();
  const openLegalUrl = vi.fn();
  const view = render(
    <I18nProvider>
      <OverseasLoginScreen
        onDone={onDone}
        openLegalUrl={openLegalUrl}
        auth={auth}
        desktop={desktop}
        inDesktopShell={options.inDesktopShell ?? false}
        overseas
        now={() => Date.now()}
      />
    </I18nProvider>,
  );
  return { ...view, auth, desktop, onDone, openLegalUrl };
}
