import { createStore } from 'zustand/vanilla';
import { getServices } from '../services/services.ts';
import { AnalyticsEvent, resolveErrorProps, safeTrack } from '../telemetry/track.ts';
import { runAuthAccountCleanups } from './account-cleanup.ts';
import { getIslandCapabilityView, getOwnProfileInvalidation } from './account-hooks.ts';
import { authErrorHandler } from './auth-error-handler.ts';
import type { AuthSession } from './session.ts';

export type AuthStatus = 'loading' | 'anon' | 'authed';

export const ISLAND_REFRESH_LIMIT_MS = 10_000;

export interface AuthState {
  status: AuthStatus;
  session: AuthSession | null;
  bootstrap(): Promise<void>;
  refreshSpaces(): Promise<boolean>;
  sendOtp(phoneNumber: string, areaCode?: string): Promise<unknown>;
  verifyOtp(phoneNumber: string, code: string, areaCode?: string): Promise<AuthSession>;
  appleLogin(identityToken: string, authorizationCode: string, fullName: string | null): Promise<AuthSession>;
  googleLogin(idToken: string): Promise<AuthSession>;
  sendEmailOtp(email: string): Promise<unknown>;
  verifyEmailOtp(email: string, code: string): Promise<AuthSession>;
  oneClickLogin(token: string, options?: { signal?: AbortSignal }): Promise<AuthSession>;
  signOut(): Promise<void>;
  deactivate(): Promise<void>;
  reset(): void;
}

const controller = () => getServices().authController;

let runningSpaces: { userNo: string; promise: Promise<boolean> } | null = null;
let controllerUnsubscribe: (() => void) | null = null;

export const useAuthStore = createStore<AuthState>()((set, get) => {
  // Controller-side changes (a refresh answered 400, a token refresh) reach the screens through the store.
  const follow = () => {
    controllerUnsubscribe ??= controller().subscribeSession((next, previous, reason) => {
      if (reason === 'logout' && get().status === 'authed') becomeAnon(previous?.userNo ?? null);
      // token refreshes replace the record in place; screens keep reading one session
      if (reason === 'refresh' && next && get().status === 'authed' && get().session?.userNo === next.userNo) {
        set({ session: { ...next, spaces: get().session?.spaces ?? next.spaces } });
      }
    });
  };

  /** A new account's session: the island view and the own profile start over. */
  const adopt = (session: AuthSession): AuthSession => {
    follow();
    const previousUser = get().session?.userNo ?? null;
    const islands = getIslandCapabilityView();
    islands.invalidate();
    islands.loadFromSpaces(session.spaces);
    getOwnProfileInvalidation().invalidate();
    set({ session, status: 'authed' });
    if (previousUser && previousUser !== session.userNo) runAuthAccountCleanups(previousUser);
    return session;
  };

  /** Idempotent: the controller's own sign-out (refresh code 400) and the store's both end here. */
  const becomeAnon = (userNo: string | null) => {
    if (get().status === 'anon' && get().session === null) return;
    set({ session: null, status: 'anon' });
    getIslandCapabilityView().invalidate();
    getOwnProfileInvalidation().invalidate();
    if (userNo) runAuthAccountCleanups(userNo);
  };

  return {
    status: 'loading',
    session: null,

    async bootstrap() {
      const startedAt = Date.now();
      try {
        follow();
        const previousUser = get().session?.userNo ?? null;
        let session = await controller().bootstrap();
        if (session) session = await controller().refreshSession();
        if (session) getIslandCapabilityView().loadFromSpaces(session.spaces);
        set({ session, status: session ? 'authed' : 'anon' });
        if (previousUser && previousUser !== session?.userNo) runAuthAccountCleanups(previousUser);
        safeTrack(AnalyticsEvent.APP_BOOTSTRAP_SETTLED, {
          duration_ms: Date.now() - startedAt,
          outcome: 'success',
          auth_result: session ? 'authed' : 'anon',
        });
        if (session) void get().refreshSpaces();
      } catch (error) {
        safeTrack(AnalyticsEvent.APP_BOOTSTRAP_SETTLED, {
          duration_ms: Date.now() - startedAt,
          outcome: 'fail',
          ...resolveErrorProps(error),
        });
        throw error;
      }
    },

    refreshSpaces() {
      const { status, session } = get();
      if (status !== 'authed' || !session) return Promise.resolve(false);
      if (runningSpaces && runningSpaces.userNo === session.userNo) return runningSpaces.promise;
      const userNo = session.userNo;
      let timer: ReturnType<typeof setTimeout> | undefined;
      const entry: { userNo: string; promise: Promise<boolean> } = { userNo, promise: Promise.resolve(false) };
      entry.promise = (async () => {
        try {
          const limit = new Promise<null>((resolve) => {
            timer = setTimeout(() => resolve(null), ISLAND_REFRESH_LIMIT_MS);
          });
          const result = await Promise.race([controller().refreshSpaces(), limit]);
          const now = get();
          if (
            runningSpaces !== entry ||
            !result ||
            result.userNo !== userNo ||
            now.status !== 'authed' ||
            now.session?.userNo !== userNo
          ) {
            return false;
          }
          set({ session: result });
          return true;
        } catch {
          return false;
        } finally {
          clearTimeout(timer);
          if (runningSpaces === entry) runningSpaces = null;
        }
      })();
      runningSpaces = entry;
      return entry.promise;
    },

    sendOtp: (phoneNumber, areaCode) => controller().sendOtp(phoneNumber, areaCode ?? '86'),
    verifyOtp: async (phoneNumber, code, areaCode) =>
      adopt(await controller().verifyOtp(phoneNumber, code, areaCode ?? '86')),
    appleLogin: async (identityToken, authorizationCode, fullName) =>
      adopt(await controller().appleLogin(identityToken, authorizationCode, fullName)),
    googleLogin: async (idToken) => adopt(await controller().googleLogin(idToken)),
    sendEmailOtp: (email) => controller().sendEmailOtp(email.trim().toLowerCase()),
    verifyEmailOtp: async (email, code) => adopt(await controller().verifyEmailOtp(email.trim().toLowerCase(), code)),
    oneClickLogin: async (token, options) => adopt(await controller().oneClickLogin(token, options)),

    async signOut() {
      const userNo = get().session?.userNo ?? null;
      await controller().signOut();
      becomeAnon(userNo);
    },

    async deactivate() {
      const userNo = get().session?.userNo ?? null;
      await controller().deactivate();
      becomeAnon(userNo);
    },

    reset() {
      runningSpaces = null;
      controllerUnsubscribe?.();
      controllerUnsubscribe = null;
      set({ status: 'loading', session: null });
    },
  };
});

// A 401 that a refresh could not cure ends the session, once.
authErrorHandler.onUnauthorized = () => {
  if (useAuthStore.getState().status !== 'anon') void useAuthStore.getState().signOut();
};
