import { needsProfileSetup } from '@lurq/core';
import { ROUTE_ADD_FRIENDS, ROUTE_HOME, ROUTE_LOGIN, ROUTE_ONBOARDING_PROFILE } from '../route-table';
import type { AuthStatus } from '../layout/shell-phase';

export interface GuardProfile {
  nickname?: string | null;
}

export interface GroupInvite {
  token: string;
  region?: string;
}

export interface GuardInput {
  status: AuthStatus;
  /** Route file segments of the current screen, groups included ("(global)", "login"). */
  segments: readonly string[];
  deferred: boolean;
  devToolsEnabled: boolean;
  webIntentSource: string | null;
  islandCount: number | null;
  /** undefined while the own profile is not known yet. */
  profile: GuardProfile | null | undefined;
  groupInvite: GroupInvite | null;
  landed: boolean;
}

export type NavOp =
  | { op: 'replace'; path: string; params?: Record<string, string> }
  | { op: 'push'; path: string; params?: Record<string, string> };

export interface GuardDecision {
  ops: NavOp[];
  landing: 'keep' | 'forget' | 'mark';
  consumeWebIntent: boolean;
  consumeGroupInvite: boolean;
  dispatch: { target: string; groupCount: number } | null;
}

const PAIRING_ROUTES = new Set([
  'add-friends',
  'dock',
  'f',
  'g',
  'groups',
  'scan',
  'my-qr',
  'chat',
  'friend-profile',
  'profile',
]);

export function resolveLaunchRoute(profile: GuardProfile | null | undefined, islandCount: number): string {
  if (needsProfileSetup(profile)) return ROUTE_ONBOARDING_PROFILE;
  return islandCount > 0 ? ROUTE_HOME : ROUTE_ADD_FRIENDS;
}

const idle = (): GuardDecision => ({
  ops: [],
  landing: 'keep',
  consumeWebIntent: false,
  consumeGroupInvite: false,
  dispatch: null,
});

/** One evaluation of the route guard; the caller applies the decision to the router and its marks. */
export function resolveGuard(input: GuardInput): GuardDecision {
  const decision = idle();
  const [first = '', second = ''] = input.segments;
  const signedIn = input.status === 'authed';
  if (input.devToolsEnabled && first === 'debug' && second === 'inline-emoji') return decision;
  if (input.status !== 'loading' && input.webIntentSource !== null) {
    if (input.webIntentSource !== 'login' || (signedIn && !input.deferred)) {
      return { ...decision, consumeWebIntent: true };
    }
  }
  if (first === 'web') return decision;
  if (!signedIn) {
    decision.landing = 'forget';
    if (input.status === 'anon' && first !== '(global)') decision.ops.push({ op: 'replace', path: ROUTE_LOGIN });
    return decision;
  }
  if (first === '(global)') return { ...decision, ops: [{ op: 'replace', path: ROUTE_HOME }] };
  if (input.deferred || input.islandCount === null || input.profile === undefined) return decision;

  const target = resolveLaunchRoute(input.profile, input.islandCount);
  decision.dispatch = { target, groupCount: input.islandCount };
  const inOnboarding = first === 'onboarding';
  const onPairing = PAIRING_ROUTES.has(first);

  if (input.groupInvite && target !== ROUTE_ONBOARDING_PROFILE && !inOnboarding) {
    const params: Record<string, string> = {};
    if (input.groupInvite.region) params.region = input.groupInvite.region;
    decision.consumeGroupInvite = true;
    decision.landing = 'mark';
    decision.ops.push(
      { op: 'replace', path: ROUTE_HOME },
      { op: 'push', path: `/g/${encodeURIComponent(input.groupInvite.token)}`, params },
    );
    return decision;
  }
  if (target === ROUTE_ONBOARDING_PROFILE) {
    const inOtherOnboarding = inOnboarding && second !== 'material';
    if (!inOtherOnboarding && first !== 'costume') decision.ops.push({ op: 'replace', path: ROUTE_ONBOARDING_PROFILE });
    return decision;
  }
  if (target === ROUTE_HOME) {
    decision.landing = 'forget';
    if (inOnboarding && second !== 'profile') decision.ops.push({ op: 'replace', path: ROUTE_HOME });
    return decision;
  }
  if (input.landed) return decision;
  if (first === 'add-friends' || first === 'dock') return { ...decision, landing: 'mark' };
  if (inOnboarding || onPairing) return decision;
  decision.landing = 'mark';
  decision.ops.push(
    { op: 'replace', path: ROUTE_HOME },
    { op: 'push', path: ROUTE_ADD_FRIENDS, params: { entry: 'landing' } },
  );
  return decision;
}
