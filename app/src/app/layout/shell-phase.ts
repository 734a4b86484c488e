export type AppShellPhase = 'consent' | 'loading' | 'ready';
export type AuthStatus = 'loading' | 'anon' | 'authed';
export type ConsentStatus = 'granted' | 'required';

export function resolveAppShellPhase(input: {
  consentStatus: ConsentStatus;
  fontsLoaded: boolean;
  /** The screens of the location the page opened on. */
  screensLoaded: boolean;
  authStatus: AuthStatus;
}): AppShellPhase {
  if (input.consentStatus !== 'granted') return 'consent';
  if (!input.fontsLoaded || !input.screensLoaded || input.authStatus === 'loading') return 'loading';
  return 'ready';
}
