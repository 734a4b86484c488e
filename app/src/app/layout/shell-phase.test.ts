import { describe, expect, it } from 'vitest';
import { resolveAppShellPhase } from './shell-phase';

describe('resolveAppShellPhase', () => {
  it.each([
    ['required', true, true, 'authed', true, 'consent'],
    ['granted', false, true, 'authed', true, 'loading'],
    ['granted', true, false, 'authed', true, 'loading'],
    ['granted', true, true, 'loading', true, 'loading'],
    ['granted', true, true, 'authed', false, 'loading'],
    ['granted', true, true, 'anon', true, 'ready'],
    ['granted', true, true, 'authed', true, 'ready'],
  ] as const)(
    'consent %s, fonts %s, screens %s, auth %s, first islands settled %s -> %s',
    (consentStatus, fontsLoaded, screensLoaded, authStatus, firstIslandsSettled, phase) => {
      expect(resolveAppShellPhase({ consentStatus, fontsLoaded, screensLoaded, authStatus, firstIslandsSettled })).toBe(
        phase,
      );
    },
  );
});
