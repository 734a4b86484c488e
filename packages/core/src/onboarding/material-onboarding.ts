import type { OnboardingEntry } from './onboarding-entry-store.ts';

/**
 * Material onboarding (an introduction page after profile setup for users who came through a campaign) needs
 * the cn edition and a second switch that every build compiles off, so it is off here: its progress never
 * leaves the empty state, no decision is asked for and no onboarding headers go out with a login.
 */
export const supportsMaterialOnboarding = false;

export type MaterialTerminal = 'completed' | 'fallback';

export interface MaterialOnboarding {
  /** Whether the introduction page may show now; never while switched off. */
  canPresent(entry: OnboardingEntry): boolean;
  /** Whether a decision (or a terminal state) exists for the signed-in scope; never while switched off. */
  hasDecisionOrTerminal(): boolean;
  /** Records the end of the onboarding once; nothing to record while switched off. */
  terminal(terminal: MaterialTerminal, reason: string): void;
  /** The headers a login carries to announce the entry; none while switched off. */
  loginHeaders(entry: OnboardingEntry): Record<string, string>;
  reset(): void;
}

export function onboardingProtocolHeaders(enabled: boolean, entry: OnboardingEntry): Record<string, string> {
  return enabled ? { 'X-Onboarding-Protocol': '1', 'X-Onboarding-Entry': entry } : {};
}

export function createMaterialOnboarding(): MaterialOnboarding {
  return {
    canPresent: () => supportsMaterialOnboarding,
    hasDecisionOrTerminal: () => false,
    terminal: () => undefined,
    loginHeaders: (entry) => onboardingProtocolHeaders(supportsMaterialOnboarding, entry),
    reset: () => undefined,
  };
}

/** The developer preview of the material onboarding: only for "1", the dev environment, debug tools on, cn. */
export function canUseMaterialPilot(
  parameter: string | null | undefined,
  environment: string,
  debugToolsOn: boolean,
  overseas: boolean,
): boolean {
  return parameter === '1' && environment === 'dev' && debugToolsOn && !overseas;
}
