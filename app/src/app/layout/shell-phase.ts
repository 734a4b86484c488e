export type AppShellPhase = 'consent' | 'loading' | 'ready';
export type AuthStatus = 'loading' | 'anon' | 'authed';
export type ConsentStatus = 'granted' | 'required';

export function resolveAppShellPhase(input: {
  consentStatus: ConsentStatus;
  fontsLoaded: boolean;
  authStatus: AuthStatus;
}): AppShellPhase {
  if (input.consentStatus !== 'granted') return 'consent';
  if (!input.fontsLoaded || input.authStatus === 'loading') return 'loading';
  return 'ready';
}
