import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { makeDesktop, renderLoginScreen } from './login-screen-harness';

const settle = () => act(async () => {});
const UNAVAILABLE = 'Google sign-in is not available in this desktop build.';
const googlePill = () => screen.queryByText('Continue with Google')?.closest('button') ?? null;
const alertText = () => document.querySelector('[role="alert"]')?.textContent ?? null;

describe('Google sign-in on the method step', { timeout: 15_000 }, () => {
  afterEach(cleanup);

  it.each([
    ['the user cancelled', 'cancelled', true, null],
    ['not configured', 'not_configured', false, null],
    [
      'a configuration error',
      'configuration_error',
      false,
      'Google sign-in could not be completed because of an app configuration issue. Please update the app or contact support.',
    ],
    ['a timeout', 'timeout', true, 'Sign-in timed out. Please try again.'],
    ['a provider refusal', 'provider_denied', true, 'Could not complete browser sign-in. Please try again.'],
  ])('rejected because %s', async (_name, code, pillStays, alert) => {
    const desktop = makeDesktop({ desktopGoogleLogin: () => Promise.reject(code) });
    const { auth } = renderLoginScreen({ desktop, inDesktopShell: true });
    await settle();
    fireEvent.click(googlePill()!);
    await settle();
    expect(googlePill() !== null).toBe(pillStays);
    expect(screen.queryByText(UNAVAILABLE) !== null).toBe(!pillStays);
    expect(alertText()).toBe(alert);
    expect(auth.googleLogin).not.toHaveBeenCalled();
  });

  it('hands the ID token to the backend and finishes', async () => {
    const { auth, onDone } = renderLoginScreen({ inDesktopShell: true });
    await settle();
    fireEvent.click(googlePill()!);
    await settle();
    expect(auth.googleLogin).toHaveBeenCalledWith('id-token');
    expect(onDone).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['outside the shell', false, { configured: true }, false],
    ['a shell without configuration', true, { configured: false }, true],
  ])('no pill %s', async (_name, inDesktopShell, status, noteShown) => {
    const desktop = makeDesktop({ desktopGoogleStatus: async () => status });
    renderLoginScreen({ desktop, inDesktopShell });
    await settle();
    expect(googlePill()).toBeNull();
    expect(screen.queryByText(UNAVAILABLE) !== null).toBe(noteShown);
  });

  it('leaving the screen cancels the pending sign-in and drops a late token', async () => {
    let deliver: (token: string) => void = () => undefined;
    const desktop = makeDesktop({ desktopGoogleLogin: () => new Promise<string>((resolve) => (deliver = resolve)) });
    const { auth, unmount } = renderLoginScreen({ desktop, inDesktopShell: true });
    await settle();
    fireEvent.click(googlePill()!);
    await settle();
    expect(googlePill()?.disabled).toBe(true);
    unmount();
    expect(desktop.cancelDesktopGoogleLogin).toHaveBeenCalledTimes(1);
    deliver('late-token');
    await settle();
    expect(auth.googleLogin).not.toHaveBeenCalled();
  });

  it('legal links open their pages', () => {
    const { openLegalUrl } = renderLoginScreen();
    fireEvent.click(screen.getByText('Terms of Service'));
    fireEvent.click(screen.getByText('Privacy Policy'));
    expect(openLegalUrl.mock.calls).toEqual([['terms'], ['privacy']]);
  });
});
