import { describe, expect, it } from 'vitest';
import { createHttpClient } from '../http/http-client.ts';
import { createFakeTransport, ok } from '../testing/fake-transport.ts';
import { formatShellCount } from './shell-count.ts';
import { createWalletStore } from './wallet-store.ts';

function setUp(answer: () => Promise<unknown>) {
  let clock = 10_000;
  let userNo = '1';
  const { transport, calls } = createFakeTransport(async () => ok(await answer()));
  const httpClient = createHttpClient({ baseUrl: 'http://h', getContext: () => ({}), fetchImpl: transport });
  const store = createWalletStore({
    httpClient,
    currentUserNo: () => userNo,
    currentContextKey: () => `h|${userNo}`,
    now: () => clock,
  });
  return { store, calls, advance: (ms: number) => void (clock += ms), signIn: (no: string) => void (userNo = no) };
}

describe('wallet balance', () => {
  it('shows the balance minus the debt, shares a running refresh and throttles for 5 s after it ends', async () => {
    const { store, calls, advance } = setUp(async () => ({ balance: 100, debtOutstanding: 30 }));
    await Promise.all([store.getState().refresh({ force: true }), store.getState().refresh({ force: true })]);
    expect(store.getState()).toMatchObject({ balance: 70, debtOutstanding: 30 });
    advance(4999);
    await store.getState().refresh();
    expect(calls).toHaveLength(1);
    advance(1);
    await store.getState().refresh();
    expect(calls).toHaveLength(2);
  });

  it('drops an answer that arrives after the account changed', async () => {
    let release!: () => void;
    const { store, signIn } = setUp(() => new Promise((resolve) => (release = () => resolve({ balance: 5 }))));
    const refreshing = store.getState().refresh();
    signIn('2');
    store.getState().reset();
    release();
    await refreshing;
    expect(store.getState().balance).toBeNull();
  });
});

describe('shell amounts', () => {
  it.each<[number, string]>([
    [1234567, '1,234,567'],
    [-2500, '-2,500'],
    [999, '999'],
    [0, '0'],
    [12.9, '12'],
  ])('%d shows as %s', (amount, text) => {
    expect(formatShellCount(amount)).toBe(text);
  });
});
