import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStore } from 'zustand/vanilla';
import { makeToken, ok, type FakeReply } from '../testing/fake-transport.ts';
import type { CoreServices } from '../services/services.ts';
import { setUpServices } from '../testing/services-harness.ts';

const card = (spaceNo: string, extra: object = {}) => ({
  spaceNo,
  status: 'MATCHED',
  myPerson: { claimed: true },
  partners: [],
  ...extra,
});
const stored = (userNo: string, extra: object = {}) =>
  JSON.stringify({ userNo, accessToken: makeToken(userNo), refreshToken: 'r-old', spaces: [card('s-kept')], ...extra });
const login = (userNo: string, extra: object = {}): FakeReply =>
  ok({
    status: 'LOGIN_COMPLETED',
    accessToken: makeToken(userNo, { n: Math.random() }),
    refreshToken: 'r-new',
    ...extra,
  });

let current: CoreServices | null = null;
const setUp = (...args: Parameters<typeof setUpServices>) => {
  const result = setUpServices(...args);
  current = result.services;
  return result;
};
const services = () => current as CoreServices;
const store = () => services().auth.store.getState();
const auth = () => services().auth;
const controller = () => services().authController;

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('bootstrap', () => {
  it('restores, refreshes once and keeps the stored spaces', async () => {
    const { calls, memory, events } = setUp(
      ({ path }) => {
        if (path === '/api/auth/refresh-access-token') return login('u1', { spaces: [card('s-from-refresh')] });
        return ok([card('s-kept')]);
      },
      { 'brivane.auth.session.v2': stored('u1') },
    );
    await auth().bootstrap();
    expect(store().status).toBe('authed');
    expect(store().session?.spaces.map((s) => s.spaceNo)).toEqual(['s-kept']);
    expect(calls.filter((c) => c.url.includes('/refresh-access-token'))).toHaveLength(1);
    expect(JSON.parse(calls[0]?.body ?? '{}')).toEqual({ refreshToken: 'r-old' });
    expect(JSON.parse(memory.getItem('brivane.auth.session.v2') ?? '{}').refreshToken).toBe('r-new');
    expect(events.find((e) => e.name === 'app_bootstrap_settled')?.props).toMatchObject({
      outcome: 'success',
      auth_result: 'authed',
    });
  });

  it.each<[string, FakeReply | undefined, string, string | null]>([
    ['code 400 signs out', { status: 400, body: { code: 400, message: 'bad refresh' } }, 'anon', null],
    ['HTTP 401 signs out', { status: 401, body: { code: 401 } }, 'anon', null],
    ['a network failure keeps the session', { networkError: new TypeError('offline') }, 'authed', 'r-old'],
    ['code 500 keeps the session', { status: 500, body: { code: 500 } }, 'authed', 'r-old'],
  ])('a refresh at start where %s', async (_name, reply, status, refreshToken) => {
    const { memory } = setUp(
      ({ path }) => (path === '/api/auth/refresh-access-token' ? (reply as FakeReply) : ok([])),
      { 'brivane.auth.session.v2': stored('u1') },
    );
    await auth().bootstrap();
    await vi.runAllTimersAsync();
    expect(store().status).toBe(status);
    const kept = memory.getItem('brivane.auth.session.v2');
    expect(kept === null ? null : JSON.parse(kept).refreshToken).toBe(refreshToken);
  });

  it('skips the refresh for a session without a refresh token and reads no session as anon', async () => {
    const { calls } = setUp(() => ok([]), { 'brivane.auth.session.v2': stored('u1', { refreshToken: null }) });
    await auth().bootstrap();
    expect(store().status).toBe('authed');
    expect(calls.map((c) => new URL(c.url).pathname)).toEqual(['/api/spaces']);

    setUp(() => ok([]), { 'brivane.auth.session.v2': stored('u1', { spaces: undefined }) });
    await auth().bootstrap();
    expect(store().status).toBe('anon');
  });
});

describe('logins and sign-out', () => {
  it('trims and lower-cases e-mail addresses for both calls', async () => {
    const { calls } = setUp(({ path }) => (path.endsWith('verify-email-otp') ? login('u5') : ok()));
    await controller().sendEmailOtp('  Ada@Example.COM ');
    await controller().verifyEmailOtp(' Ada@Example.COM', '123456');
    expect(calls.map((c) => new URL(c.url).searchParams.get('email'))).toEqual(['ada@example.com', 'ada@example.com']);
    expect(store()).toMatchObject({ status: 'authed', session: { userNo: 'u5' } });
  });

  it('fails the older of two overlapping logins with "Login superseded"', async () => {
    const release: ((reply: FakeReply) => void)[] = [];
    const { memory } = setUp(() => new Promise<FakeReply>((resolve) => release.push(resolve)));
    const first = controller().verifyOtp('555', '1', '1');
    const second = controller().verifyOtp('556', '2', '1');
    await vi.advanceTimersByTimeAsync(0);
    release[0]?.(login('u1'));
    await expect(first).rejects.toThrow('Login superseded');
    release[1]?.(login('u2'));
    await second;
    expect(store().session?.userNo).toBe('u2');
    expect(JSON.parse(memory.getItem('brivane.auth.session.v2') ?? '{}').userNo).toBe('u2');
  });

  it('signs out: logout sent with the old token, store cleared, cleanups run for the user', async () => {
    const { calls, memory } = setUp(({ path }) => (path.endsWith('verify-otp') ? login('u3') : ok()));
    const cleaned: string[] = [];
    const unregister = [
      auth().registerAuthAccountCleanup(() => {
        throw new Error('disk');
      }),
      auth().registerAuthAccountCleanup((userNo) => void cleaned.push(userNo)),
    ];
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const session = await controller().verifyOtp('555', '1', '1');
    await controller().signOut();
    await vi.runAllTimersAsync();
    expect(store()).toMatchObject({ status: 'anon', session: null });
    expect(memory.getItem('brivane.auth.session.v2')).toBeNull();
    const logout = calls.find((c) => c.url.includes('/api/auth/logout'));
    expect(logout?.headers.Authorization).toBe(`Bearer ${session.accessToken}`);
    expect(cleaned).toEqual(['u3']);
    expect(warn).toHaveBeenCalledWith('[Auth] Account storage cleanup failed', expect.any(Error));
    unregister.forEach((off) => off());
    warn.mockRestore();
  });

  it('drops a refresh answer that arrives after a sign-out', async () => {
    let releaseRefresh: (reply: FakeReply) => void = () => undefined;
    const { memory, services } = setUp(
      ({ path }) =>
        path === '/api/auth/refresh-access-token'
          ? new Promise<FakeReply>((resolve) => (releaseRefresh = resolve))
          : ok([]),
      { 'brivane.auth.session.v2': stored('u1') },
    );
    const booting = auth().bootstrap();
    await vi.advanceTimersByTimeAsync(0);
    await services.authController.signOut();
    releaseRefresh(login('u1'));
    await booting;
    expect(store().status).toBe('anon');
    expect(memory.getItem('brivane.auth.session.v2')).toBeNull();
  });

  it('follows a sign-out the controller makes on its own (a later refresh answered 400)', async () => {
    let refreshes = 0;
    const { services } = setUp(
      ({ path }) => {
        if (path !== '/api/auth/refresh-access-token') return ok([]);
        refreshes += 1;
        return refreshes === 1 ? login('u1') : { status: 400, body: { code: 400 } };
      },
      { 'brivane.auth.session.v2': stored('u1') },
    );
    await auth().bootstrap();
    expect(store().status).toBe('authed');
    await expect(services.authController.refreshSession()).resolves.toBeNull();
    expect(store()).toMatchObject({ status: 'anon', session: null });
  });

  it('signs out on an envelope 401 from any call', async () => {
    const { services } = setUp(({ path }) => (path === '/api/me/x' ? { body: { code: 401 } } : ok([])), {
      'brivane.auth.session.v2': stored('u1', { refreshToken: null }),
    });
    await auth().bootstrap();
    await expect(services.httpClient.get('/api/me/x')).rejects.toMatchObject({ code: 401 });
    await vi.runAllTimersAsync();
    expect(store().status).toBe('anon');
  });
});

describe('refreshSpaces', () => {
  it('gives up after 10 s while the late answer still reaches the controller and storage', async () => {
    let releaseSpaces: (reply: FakeReply) => void = () => undefined;
    let listCalls = 0;
    const { memory, services } = setUp(
      ({ path }) => {
        if (path !== '/api/spaces') return ok();
        listCalls += 1;
        return listCalls === 1 ? ok([card('s-kept')]) : new Promise<FakeReply>((resolve) => (releaseSpaces = resolve));
      },
      { 'brivane.auth.session.v2': stored('u1', { refreshToken: null }) },
    );
    await auth().bootstrap();
    await vi.advanceTimersByTimeAsync(0);
    const pending = auth().refreshSpaces();
    expect(auth().refreshSpaces()).toBe(pending);
    await vi.advanceTimersByTimeAsync(10_000);
    await expect(pending).resolves.toBe(false);
    releaseSpaces(ok([card('s-late')]));
    await vi.advanceTimersByTimeAsync(0);
    expect(store().session?.spaces.map((s) => s.spaceNo)).toEqual(['s-kept']);
    expect(services.authController.getSession()?.spaces.map((s) => s.spaceNo)).toEqual(['s-late']);
    expect(JSON.parse(memory.getItem('brivane.auth.session.v2') ?? '{}').spaces[0].spaceNo).toBe('s-late');
  });

  it('keeps newer capabilities over an older incoming version', async () => {
    setUp(() => ok([card('s1', { capabilities: ['text'], capabilitiesVersion: 3, reachable: true })]), {
      'brivane.auth.session.v2': stored('u1', {
        refreshToken: null,
        spaces: [card('s1', { capabilities: ['text', 'voice'], capabilitiesVersion: 4, reachable: false })],
      }),
    });
    await auth().bootstrap();
    await vi.runAllTimersAsync();
    expect(store().session?.spaces[0]).toMatchObject({
      capabilities: ['text', 'voice'],
      capabilitiesVersion: 4,
      reachable: false,
    });
  });
});

describe('account changes', () => {
  // A store of one account's pending texts, persisted under that account's key like the pending sends.
  const pendingKey = (userNo: string) => `pending:v1:${userNo}`;
  const makePendingStore = (storage: CoreServices['storage']) =>
    createStore<{
      texts: string[];
      add(userNo: string, text: string): Promise<void>;
      load(userNo: string): Promise<void>;
      reset(): void;
    }>()((set, get) => ({
      texts: [],
      async add(userNo, text) {
        set({ texts: [...get().texts, text] });
        await storage.setItem(pendingKey(userNo), JSON.stringify(get().texts));
      },
      async load(userNo) {
        set({ texts: JSON.parse((await storage.getItem(pendingKey(userNo))) ?? '[]') });
      },
      reset: () => set({ texts: [] }),
    }));

  it('resets every registered store before the next account shows, and keeps what was persisted per account', async () => {
    const { memory } = setUp(({ path, query }) =>
      path.endsWith('verify-otp') ? login(query.get('phoneNumber') === '1' ? 'u1' : 'u2') : ok([]),
    );
    const pending = services().stores.register('pending', makePendingStore(services().storage));
    const seenWhenShown: string[][] = [];
    services().auth.store.subscribe((view) => {
      if (view.session) seenWhenShown.push(pending.getState().texts);
    });

    await controller().verifyOtp('1', '0', '1');
    await pending.getState().add('u1', 'hello');
    await controller().verifyOtp('2', '0', '1');
    expect(store().session?.userNo).toBe('u2');
    expect(pending.getState().texts).toEqual([]);
    await pending.getState().add('u2', 'other');
    await controller().signOut();
    expect(pending.getState().texts).toEqual([]);

    await controller().verifyOtp('1', '0', '1');
    await pending.getState().load('u1');
    expect(pending.getState().texts).toEqual(['hello']);
    expect(seenWhenShown.slice(0, 2)).toEqual([[], []]);
    expect(memory.getItem(pendingKey('u2'))).toBe('["other"]');
  });
});

describe('sign-in time limit', () => {
  it('fails a login that takes over 20 s with a non-API error and drops its late answer', async () => {
    let release: (reply: FakeReply) => void = () => undefined;
    const { memory } = setUp(() => new Promise<FakeReply>((resolve) => (release = resolve)));
    const login = controller().verifyOtp('555', '1', '1');
    const outcome = login.then(
      () => 'signed in',
      (error: unknown) => (error instanceof Error ? `${error.constructor.name}: ${error.message}` : 'other'),
    );
    await vi.advanceTimersByTimeAsync(20_000);
    expect(await outcome).toBe('Error: Sign-in timed out');
    release(ok({ status: 'LOGIN_COMPLETED', accessToken: makeToken('late'), refreshToken: 'r' }));
    await vi.advanceTimersByTimeAsync(0);
    expect(store().status).not.toBe('authed');
    expect(memory.getItem('brivane.auth.session.v2')).toBeNull();
  });
});
