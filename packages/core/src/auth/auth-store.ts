import { createStore, type StoreApi } from 'zustand/vanilla';
import { AnalyticsEvent, resolveErrorProps, type Telemetry } from '../telemetry/track.ts';
import { BootMark, markBootStep } from '../telemetry/boot-marks.ts';
import type { AuthController } from './auth-controller.ts';
import type { AuthSession } from './session.ts';

export type AuthStatus = 'loading' | 'anon' | 'authed';

export const ISLAND_REFRESH_LIMIT_MS = 10_000;

/** What screens read: the status and the session as the controller last settled them. */
export interface AuthView {
  status: AuthStatus;
  session: AuthSession | null;
}

/** A store that only its owner writes. */
export type ReadonlyStore<T> = Pick<StoreApi<T>, 'getState' | 'getInitialState' | 'subscribe'>;

type AccountCleanup = (userNo: string) => unknown;

/**
 * The application's view of the session (`useAuthStore`). The session itself lives in `AuthController`: every
 * login, the token refresh and the sign-out run there, and this view follows its changes. Only the start-up
 * restore and the island refresh, which decide when the view's status settles, run here.
 */
export interface AuthStore {
  readonly store: ReadonlyStore<AuthView>;
  bootstrap(): Promise<void>;
  /** Resolves true when it updated the session. */
  refreshSpaces(): Promise<boolean>;
  /** Per-account storage cleanup, run when that account leaves this client; returns the unregister function. */
  registerAuthAccountCleanup(cleanup: AccountCleanup): () => void;
}

export interface AuthStoreOptions {
  controller: AuthController;
  telemetry: Pick<Telemetry, 'safeTrack'>;
  /**
   * The signed-in account changed (sign-out, another user, or the first account after none). Runs before the
   * view shows the next account, so stores are empty when its data starts to arrive.
   */
  onAccountChange(previousUserNo: string | null, nextUserNo: string | null): void;
  log?: (message: string, error: unknown) => void;
}

export function createAuthStore(options: AuthStoreOptions): AuthStore {
  const { controller, telemetry } = options;
  const log = options.log ?? ((message: string, detail: unknown) => console.warn(message, detail));
  const store = createStore<AuthView>()(() => ({ status: 'loading', session: null }));
  const cleanups = new Set<AccountCleanup>();
  let runningSpaces: { userNo: string; promise: Promise<boolean> } | null = null;

  // Each cleanup runs on its own in a later turn; one failure does not stop the others.
  const runCleanups = (userNo: string) => {
    for (const cleanup of [...cleanups]) {
      setTimeout(() => {
        Promise.resolve()
          .then(() => cleanup(userNo))
          .catch((error: unknown) => log('[Auth] Account storage cleanup failed', error));
      }, 0);
    }
  };

  const show = (session: AuthSession | null, status: AuthStatus) => {
    const previous = store.getState().session?.userNo ?? null;
    const next = session?.userNo ?? null;
    if (previous !== next) {
      runningSpaces = null;
      options.onAccountChange(previous, next);
    }
    store.setState({ session, status });
    if (previous && previous !== next) runCleanups(previous);
  };

  controller.subscribeSession((next, _previous, reason) => {
    const view = store.getState();
    if (reason === 'login' && next) show(next, 'authed');
    else if (reason === 'logout' && (view.status !== 'anon' || view.session)) show(null, 'anon');
    // A token refresh replaces the tokens; the island list stays the one this view last took.
    else if (reason === 'refresh' && next && view.status === 'authed' && view.session?.userNo === next.userNo)
      store.setState({ session: { ...next, spaces: view.session.spaces } });
  });

  const refreshSpaces = (): Promise<boolean> => {
    const { status, session } = store.getState();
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
        const result = await Promise.race([controller.refreshSpaces(), limit]);
        const now = store.getState();
        if (runningSpaces !== entry || !result || result.userNo !== userNo) return false;
        if (now.status !== 'authed' || now.session?.userNo !== userNo) return false;
        store.setState({ session: result });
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
  };

  return {
    store,
    refreshSpaces,
    async bootstrap() {
      const startedAt = Date.now();
      try {
        let session = await controller.bootstrap();
        markBootStep(BootMark.SESSION_RESTORED);
        // every start refreshes the token
        if (session) session = await controller.refreshSession();
        markBootStep(BootMark.TOKEN_REFRESHED);
        show(session, session ? 'authed' : 'anon');
        telemetry.safeTrack(AnalyticsEvent.APP_BOOTSTRAP_SETTLED, {
          duration_ms: Date.now() - startedAt,
          outcome: 'success',
          auth_result: session ? 'authed' : 'anon',
        });
        if (session) void refreshSpaces();
      } catch (error) {
        telemetry.safeTrack(AnalyticsEvent.APP_BOOTSTRAP_SETTLED, {
          duration_ms: Date.now() - startedAt,
          outcome: 'fail',
          ...resolveErrorProps(error),
        });
        throw error;
      }
    },
    registerAuthAccountCleanup(cleanup) {
      cleanups.add(cleanup);
      return () => cleanups.delete(cleanup);
    },
  };
}
