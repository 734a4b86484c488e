export type AppShellPhase = 'consent' | 'loading' | 'ready';
export type AuthStatus = 'loading' | 'anon' | 'authed';
export type ConsentStatus = 'granted' | 'required';

export function resolveAppShellPhase(input: {
  consentStatus: ConsentStatus;
  fontsLoaded: boolean;
  /** The screens of the location the page opened on. */
  screensLoaded: boolean;
  authStatus: AuthStatus;
  /**
   * The island list the first signed-in screen shows has come in or failed to (signed out, or on "/web", there is
   * none to wait for). The app's shell is drawn once, with its screen, rather than under a spinner that still
   * waits for the list.
   */
  firstIslandsSettled: boolean;
}): AppShellPhase {
  if (input.consentStatus !== 'granted') return 'consent';
  if (!input.fontsLoaded || !input.screensLoaded || input.authStatus === 'loading') return 'loading';
  if (!input.firstIslandsSettled) return 'loading';
  return 'ready';
}
