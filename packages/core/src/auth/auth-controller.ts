import type { AuthLoginResponse } from '@lurq/schemas';
import { ApiResponseError } from '../errors/api-response-error.ts';
import type { AuthApi } from './auth-api.ts';
import { toAuthSession, type AuthSession, type SessionChangeReason } from './session.ts';
import type { SessionStore } from './session-store.ts';
import { mergeSpaceCards } from './space-capability-merge.ts';

export const LOGIN_SUPERSEDED_MESSAGE = 'Login superseded';
export const SIGN_IN_TIMED_OUT_MESSAGE = 'Sign-in timed out';
/** A sign-in call (code request or login) that takes longer fails, so the screen can offer another try. */
export const SIGN_IN_LIMIT_MS = 20_000;

/** Rejects with "Sign-in timed out" (not an API error) once the limit passes; `onTimeout` runs first. */
function withSignInLimit<T>(call: Promise<T>, onTimeout: () => void = () => undefined): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      onTimeout();
      reject(new Error(SIGN_IN_TIMED_OUT_MESSAGE));
    }, SIGN_IN_LIMIT_MS);
  });
  call.catch(() => undefined);
  return Promise.race([call, limit]).finally(() => clearTimeout(timer));
}

export type LoginMethod = 'phone' | 'email' | 'google' | 'apple' | 'one-click';

/** Attribution hooks around logins; the desktop has none, so every member is optional. */
export interface LoginHooks {
  loginHeaders?(method: LoginMethod, identity: string): Record<string, string> | undefined;
  onLoginFailed?(method: LoginMethod, error: unknown): void;
  onLoginSession?(method: LoginMethod, session: AuthSession): void;
  onLoginSettled?(method: LoginMethod): void;
  onSessionChanged?(next: AuthSession | null, previous: AuthSession | null, reason: SessionChangeReason): void;
}

export type SessionListener = (
  next: AuthSession | null,
  previous: AuthSession | null,
  reason: SessionChangeReason,
) => unknown;

export function normalizeEmail(email: string): string {
  return email.trim().toLowerCase();
}

/**
 * Owns the session in memory: logins, the single-flight token refresh, sign-out and the island refresh.
 * The login generation orders logins and sign-outs: only the newest may set or save a session.
 */
export class AuthController {
  private session: AuthSession | null = null;
  private sessionResolved = false;
  private loginGeneration = 0;
  private readonly sessionListeners = new Set<SessionListener>();
  private refreshInFlight: Promise<AuthSession | null> | null = null;

  constructor(
    private readonly api: AuthApi,
    private readonly store: SessionStore,
    private readonly hooks: LoginHooks = {},
    private readonly extraLoginHeaders?: () => Record<string, string>,
  ) {}

  getSession(): AuthSession | null {
    return this.session;
  }

  hasResolvedSession(): boolean {
    return this.sessionResolved;
  }

  subscribeSession(listener: SessionListener): () => void {
    this.sessionListeners.add(listener);
    return () => this.sessionListeners.delete(listener);
  }

  async bootstrap(): Promise<AuthSession | null> {
    const generation = this.loginGeneration;
    const stored = await this.store.load();
    if (generation === this.loginGeneration) await this.setSession(stored, 'bootstrap');
    return this.session;
  }

  sendOtp(phoneNumber: string, areaCode?: string): Promise<unknown> {
    return withSignInLimit(this.api.sendOtp(phoneNumber, areaCode ?? '86'));
  }

  verifyOtp(phoneNumber: string, otp: string, areaCode?: string): Promise<AuthSession> {
    const area = areaCode ?? '86';
    return this.login('phone', JSON.stringify([area, phoneNumber]), (h) =>
      this.api.verifyOtp(phoneNumber, otp, area, h),
    );
  }

  appleLogin(identityToken: string, authorizationCode: string, fullName: string | null): Promise<AuthSession> {
    return this.login('apple', identityToken, (h) =>
      this.api.appleLogin({ identityToken, authorizationCode, fullName }, h),
    );
  }

  googleLogin(idToken: string): Promise<AuthSession> {
    return this.login('google', idToken, (h) => this.api.googleLogin(idToken, h));
  }

  sendEmailOtp(email: string): Promise<unknown> {
    return withSignInLimit(this.api.sendEmailOtp(normalizeEmail(email)));
  }

  verifyEmailOtp(email: string, otp: string): Promise<AuthSession> {
    const address = normalizeEmail(email);
    return this.login('email', address, (h) => this.api.verifyEmailOtp(address, otp, h));
  }

  oneClickLogin(accessToken: string, options?: { signal?: AbortSignal }): Promise<AuthSession> {
    return this.login('one-click', accessToken, (h) => this.api.oneClickLogin(accessToken, options, h));
  }

  /** Single-flight: every caller during a refresh shares its promise. */
  refreshSession(): Promise<AuthSession | null> {
    if (!this.refreshInFlight) {
      const running: Promise<AuthSession | null> = this.runRefresh().finally(() => {
        if (this.refreshInFlight === running) this.refreshInFlight = null;
      });
      this.refreshInFlight = running;
    }
    return this.refreshInFlight;
  }

  async signOut(): Promise<void> {
    this.loginGeneration += 1;
    const generation = this.loginGeneration;
    if (this.session) {
      // Sent with the old token before the session goes; its answer is dropped by the context check.
      this.api.logout().catch(() => undefined);
    }
    this.refreshInFlight = null;
    await this.setSession(null, 'logout');
    if (generation === this.loginGeneration) await this.store.clear();
  }

  async refreshSpaces(): Promise<AuthSession | null> {
    const started = this.session;
    if (!started) return null;
    const cards = await this.api.listSpaces();
    const current = this.session;
    if (!current || current.userNo !== started.userNo) return current;
    const next: AuthSession = { ...current, spaces: mergeSpaceCards(current.spaces, cards) };
    await this.setSession(next, 'refresh');
    await this.store.save(next);
    return next;
  }

  async deactivate(): Promise<void> {
    await this.api.deactivate();
    await this.signOut();
  }

  private async runRefresh(): Promise<AuthSession | null> {
    const started = this.session;
    const generation = this.loginGeneration;
    if (!started || !started.refreshToken) return started;
    const stillSame = () =>
      generation === this.loginGeneration && this.session !== null && this.session.userNo === started.userNo;
    try {
      const reply = await this.api.refresh(started.refreshToken);
      if (!stillSame() || !this.session) return this.session;
      // The refresh answer's island list may be stale or absent; the session keeps its own.
      const next: AuthSession = { ...toAuthSession(reply), spaces: this.session.spaces };
      await this.setSession(next, 'refresh');
      // The write is on its way to the storage, behind anything written before it; the new tokens are in use
      // from here on, so a start need not wait for the keyring to confirm it.
      void this.store.save(next);
      return next;
    } catch (error) {
      if (stillSame() && error instanceof ApiResponseError && error.code === 400) {
        await this.signOut();
        return null;
      }
      return this.session;
    }
  }

  private async login(
    method: LoginMethod,
    identity: string,
    call: (headers: Record<string, string> | undefined) => Promise<AuthLoginResponse>,
  ): Promise<AuthSession> {
    this.loginGeneration += 1;
    const generation = this.loginGeneration;
    const checkpoint = () => {
      if (generation !== this.loginGeneration) throw new Error(LOGIN_SUPERSEDED_MESSAGE);
    };
    try {
      const hookHeaders = this.hooks.loginHeaders?.(method, identity);
      checkpoint();
      let extra: Record<string, string> = {};
      try {
        extra = this.extraLoginHeaders?.() ?? {};
      } catch {
        extra = {};
      }
      const headers = { ...hookHeaders, ...extra };
      let reply: AuthLoginResponse;
      try {
        // A login that outlives the limit is superseded, so a late answer never signs in behind the screen.
        reply = await withSignInLimit(call(Object.keys(headers).length > 0 ? headers : undefined), () => {
          if (generation === this.loginGeneration) this.loginGeneration += 1;
        });
      } catch (error) {
        this.hooks.onLoginFailed?.(method, error);
        throw error;
      }
      checkpoint();
      const session = toAuthSession(reply);
      this.hooks.onLoginSession?.(method, session);
      checkpoint();
      await this.setSession(session, 'login');
      checkpoint();
      await this.store.save(session);
      return session;
    } finally {
      this.hooks.onLoginSettled?.(method);
    }
  }

  private setSession(next: AuthSession | null, reason: SessionChangeReason): Promise<void> {
    const previous = this.session;
    this.session = next;
    this.sessionResolved = true;
    const results: unknown[] = [];
    for (const listener of [...this.sessionListeners]) {
      try {
        results.push(listener(next, previous, reason));
      } catch {
        // a listener that throws at once is skipped
      }
    }
    this.hooks.onSessionChanged?.(next, previous, reason);
    return Promise.allSettled(results).then(() => undefined);
  }
}
