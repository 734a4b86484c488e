import { describe, expect, it } from 'vitest';
import { resolveAppShellPhase } from './shell-phase';

describe('resolveAppShellPhase', () => {
  it.each([
    ['required', true, true, 'authed', 'consent'],
    ['granted', false, true, 'authed', 'loading'],
    ['granted', true, false, 'authed', 'loading'],
    ['granted', true, true, 'loading', 'loading'],
    ['granted', true, true, 'anon', 'ready'],
    ['granted', true, true, 'authed', 'ready'],
  ] as const)(
    'consent %s, fonts %s, screens %s, auth %s -> %s',
    (consentStatus, fontsLoaded, screensLoaded, authStatus, phase) => {
      expect(resolveAppShellPhase({ consentStatus, fontsLoaded, screensLoaded, authStatus })).toBe(phase);
    },
  );
});
