import { AnalyticsEvent, isDebugToolsEnabled } from '@lurq/core';
import { useEffect, useRef } from 'react';
import { useLocation, useMatches, useNavigate } from 'react-router';
import { resolveGuard } from './resolve-guard';
import { useAppServices, useCoreStore } from '../feature-api/app-services';
import { useAuthStatus, useIslandCount, useUserNo } from '../layout/session-hooks';
import { useWebIntent } from '../web/web-intent';

/** Route-file segments of the screen on show ("(global)", "login"); groups included. */
export function useRouteSegments(): string[] {
  const matches = useMatches();
  const file = (matches.at(-1)?.handle as { file?: string } | undefined)?.file ?? '';
  return file ? file.split('/').filter((segment) => segment !== 'index') : [];
}

function withQuery(path: string, params?: Record<string, string>): string {
  const query = params ? new URLSearchParams(params).toString() : '';
  return query ? `${path}?${query}` : path;
}

/** Sends the user to sign-in, first-profile setup or the main screens as the session settles. */
export function useProtectedRoute(deferred: boolean, navigationReady: boolean): void {
  const { core, stores } = useAppServices();
  const status = useAuthStatus();
  const userNo = useUserNo();
  const islandCount = useIslandCount();
  // undefined until the own profile's first answer for this account
  const profile = useCoreStore('profile', (s) => s.profile ?? (s.fetched && !s.error ? null : undefined));
  // TODO: read the group-invitation intent once the invitations feature declares it.
  const groupInvite = null;
  const devToolsEnabled = isDebugToolsEnabled();
  const webIntentSource = useWebIntent((s) => s.pending?.source ?? null);
  const segments = useRouteSegments();
  const location = useLocation();
  const navigate = useNavigate();
  const landed = useRef(false);
  const dispatched = useRef(new Set<string>());
  const previousUser = useRef<{ status: string; userNo: string | null } | null>(null);

  // Leaving an account (signed out, or another user) drops a pending outside link.
  useEffect(() => {
    const before = previousUser.current;
    if (before?.status === 'authed' && (status !== 'authed' || userNo !== before.userNo))
      useWebIntent.getState().clear();
    previousUser.current = { status, userNo };
  }, [status, userNo]);

  useEffect(() => {
    if (status !== 'authed') return;
    void core.auth.refreshSpaces();
    void stores.profile.getState().fetch();
  }, [status, userNo, core, stores]);

  const segmentKey = segments.join('/');
  useEffect(() => {
    if (!navigationReady) return;
    const decision = resolveGuard({
      status,
      segments: segmentKey ? segmentKey.split('/') : [],
      deferred,
      devToolsEnabled,
      webIntentSource,
      islandCount,
      profile,
      groupInvite,
      landed: landed.current,
    });
    if (decision.consumeWebIntent) {
      const intent = useWebIntent.getState().consume();
      if (intent) void navigate(withQuery('/web', { targetUrl: intent.targetUrl }), { replace: true });
      return;
    }
    if (decision.dispatch) {
      const key = `${decision.dispatch.target}|${decision.dispatch.groupCount}`;
      if (!dispatched.current.has(key)) {
        dispatched.current.add(key);
        core.telemetry.safeTrack(AnalyticsEvent.LOGIN_DISPATCH, {
          target: decision.dispatch.target,
          group_count: decision.dispatch.groupCount,
          is_new_user: decision.dispatch.groupCount === 0,
        });
      }
    }
    if (decision.landing === 'forget') landed.current = false;
    if (decision.landing === 'mark') landed.current = true;
    for (const op of decision.ops) {
      const to = withQuery(op.path, op.params);
      if (op.op === 'replace') void navigate(to, { replace: true });
      else void navigate(to);
    }
  }, [
    navigationReady,
    status,
    segmentKey,
    deferred,
    devToolsEnabled,
    webIntentSource,
    islandCount,
    profile,
    groupInvite,
    location.key,
    navigate,
    core,
  ]);
}
