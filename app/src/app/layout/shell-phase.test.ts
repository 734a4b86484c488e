import { describe, expect, it } from 'vitest';
import { resolveAppShellPhase } from './shell-phase';

describe('resolveAppShellPhase', () => {
  it.each([
    ['required', true, 'authed', 'consent'],
    ['granted', false, 'authed', 'loading'],
    ['granted', true, 'loading', 'loading'],
    ['granted', true, 'anon', 'ready'],
    ['granted', true, 'authed', 'ready'],
  ] as const)('consent %s, fonts %s, auth %s -> %s', (consentStatus, fontsLoaded, authStatus, phase) => {
    expect(resolveAppShellPhase({ consentStatus, fontsLoaded, authStatus })).toBe(phase);
  });
});
