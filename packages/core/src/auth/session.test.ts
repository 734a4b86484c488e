import { describe, expect, it } from 'vitest';
import { makeToken } from '../testing/fake-transport.ts';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import { decodeUserNo, toAuthSession } from './session.ts';
import { createSessionStore } from './session-store.ts';

const card = { spaceNo: 's1', status: 'MATCHED', myPerson: { claimed: true }, partners: [] };
const valid = { userNo: 'u1', accessToken: 'tok', refreshToken: 'r', spaces: [card] };

describe('stored session validity', () => {
  it.each([
    ['a complete record', JSON.stringify(valid), 'u1'],
    ['a null refresh token', JSON.stringify({ ...valid, refreshToken: null }), 'u1'],
    ['no spaces list', JSON.stringify({ ...valid, spaces: undefined }), null],
    ['spaces that is not a list', JSON.stringify({ ...valid, spaces: {} }), null],
    ['an empty user number', JSON.stringify({ ...valid, userNo: '' }), null],
    ['no access token', JSON.stringify({ ...valid, accessToken: undefined }), null],
    ['text that is not JSON', '{nope', null],
    ['a JSON text', '"u1"', null],
  ])('%s', async (_name, stored, userNo) => {
    const memory = createMemoryStorage({ 'brivane.auth.session.v2': stored });
    const session = await createSessionStore(createKeyValueStorage(() => memory)).load();
    expect(session?.userNo ?? null).toBe(userNo);
  });

  const decision = {
    decisionId: '0b8f7d2e-5c1a-4e3b-9f6d-2a7c8e1b4d90',
    experimentId: null,
    eligible: true,
    variant: 'A',
    reason: 'assigned',
    decidedAt: '2026-12-01T08:00:00Z',
    material: null,
    completed: false,
    suppressed: false,
  };
  it.each([
    ['no decision', {}, undefined],
    ['a readable decision', { onboardingDecision: decision }, decision],
    ['an unreadable decision', { onboardingDecision: { ...decision, decisionId: 'nope' } }, undefined],
    ['a null decision', { onboardingDecision: null }, undefined],
  ])('keeps the islands it can read and %s', async (_name, extra, kept) => {
    const stored = { ...valid, spaces: [card, { spaceNo: 7 }, { ...card, spaceNo: 's2' }], ...extra };
    const memory = createMemoryStorage({ 'brivane.auth.session.v2': JSON.stringify(stored) });
    const session = await createSessionStore(createKeyValueStorage(() => memory)).load();
    expect(session?.spaces.map((space) => space.spaceNo)).toEqual(['s1', 's2']);
    expect(session?.onboardingDecision).toEqual(kept);
    expect(session && 'onboardingDecision' in session).toBe(kept !== undefined);
  });

  it('removes the v1 key without reading it, here and in the page storage', async () => {
    const secure = createMemoryStorage({ 'brivane.auth.session.v1': JSON.stringify(valid) });
    const page = createMemoryStorage({ 'brivane.auth.session.v1': JSON.stringify(valid), other: 'x' });
    const store = createSessionStore(
      createKeyValueStorage(() => secure),
      createKeyValueStorage(() => page),
    );
    expect(await store.load()).toBeNull();
    expect(secure.dump()).toEqual({});
    expect(page.dump()).toEqual({ other: 'x' });
  });

  it.each([
    ['moves a clear-text session into an empty secure store', undefined, 'u1'],
    ['prefers the secure copy and still drops the clear text', { ...valid, userNo: 'u2' }, 'u2'],
  ])('%s', async (_name, secured, userNo) => {
    const secure = createMemoryStorage(secured ? { 'brivane.auth.session.v2': JSON.stringify(secured) } : {});
    const page = createMemoryStorage({ 'brivane.auth.session.v2': JSON.stringify(valid) });
    const store = createSessionStore(
      createKeyValueStorage(() => secure),
      createKeyValueStorage(() => page),
    );
    expect((await store.load())?.userNo).toBe(userNo);
    expect(page.dump()).toEqual({});
    expect(JSON.parse(secure.getItem('brivane.auth.session.v2') ?? '{}').userNo).toBe(userNo);
  });

  it('reads a failing backend as no session and never rejects', async () => {
    const failing = {
      getItem: async () => Promise.reject(new Error('locked')),
      setItem: async () => Promise.reject(new Error('locked')),
      removeItem: async () => Promise.reject(new Error('locked')),
    };
    const store = createSessionStore(failing);
    await expect(store.load()).resolves.toBeNull();
    await expect(
      store.save(toAuthSession({ status: 'LOGIN_COMPLETED', accessToken: makeToken('u1') })),
    ).resolves.toBeUndefined();
  });
});

describe('a backend still being looked up', () => {
  it.each([
    ['the shell answers with its storage', 'secure'],
    ['the lookup fails: the page storage serves', 'page'],
  ] as const)('%s, and operations keep their call order', async (_name, answer) => {
    const secure = createMemoryStorage({ 'brivane.auth.session.v2': JSON.stringify(valid) });
    const page = createMemoryStorage({});
    const pageStorage = createKeyValueStorage(() => page);
    let settle: (found: ReturnType<typeof createKeyValueStorage>) => void = () => undefined;
    let fail: () => void = () => undefined;
    const lookup = new Promise<ReturnType<typeof createKeyValueStorage>>((resolve, reject) => {
      settle = resolve;
      fail = () => reject(new Error('no shell'));
    });
    const store = createSessionStore(lookup, pageStorage);
    const loaded = store.load();
    const cleared = store.clear();
    const saved = store.save({ ...valid, userNo: 'u3', refreshToken: 'r3' });
    if (answer === 'secure') settle(createKeyValueStorage(() => secure));
    else fail();
    expect((await loaded)?.userNo ?? null).toBe(answer === 'secure' ? 'u1' : null);
    await Promise.all([cleared, saved]);
    const kept = answer === 'secure' ? secure : page;
    expect(JSON.parse(kept.getItem('brivane.auth.session.v2') ?? 'null')?.userNo).toBe('u3');
  });
});

describe('toAuthSession', () => {
  it.each([
    [{ status: 'PENDING', accessToken: makeToken('u1') }, 'Cannot build session from status PENDING'],
    [{ status: 'LOGIN_COMPLETED' }, 'Login response missing access token'],
    [{ status: 'LOGIN_COMPLETED', accessToken: makeToken('') }, 'Login response token has no userNo subject'],
    [{ status: 'LOGIN_COMPLETED', accessToken: 'a.b' }, 'Login response token has no userNo subject'],
  ])('rejects %j', (reply, message) => {
    expect(() => toAuthSession(reply)).toThrow(message);
  });

  it('fills the defaults', () => {
    expect(toAuthSession({ status: 'LOGIN_COMPLETED', accessToken: makeToken('u7'), newUser: false })).toEqual({
      userNo: 'u7',
      accessToken: makeToken('u7'),
      refreshToken: null,
      spaces: [],
      newUser: false,
    });
  });

  it.each([
    [makeToken('ü-user'), 'ü-user'],
    [makeToken('x', { sub: 42 }), null],
    ['x.!!!.y', null],
    ['a.b.c.d', null],
  ])('decodeUserNo(%s)', (token, expected) => {
    expect(decodeUserNo(token)).toBe(expected);
  });
});
