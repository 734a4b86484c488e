import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useDebugAccessStore } from '../env/debug-access.ts';
import { useDisplayLocaleStore } from '../i18n/display-locale-store.ts';
import { ok, type FakeReply } from '../testing/fake-transport.ts';
import type { CoreServices } from '../services/services.ts';
import { setUpServices } from '../testing/services-harness.ts';
import { parseContentShare } from './launch-settings.ts';

let current: CoreServices | null = null;
const setUp = (...args: Parameters<typeof setUpServices>) => {
  const result = setUpServices(...args);
  current = result.services;
  return result;
};
const launch = () => (current as CoreServices).launch.getState();
const fetchFreshLaunchSettings = (signal?: AbortSignal) => (current as CoreServices).fetchFreshLaunchSettings(signal);
const locale = () => useDisplayLocaleStore.getState();
const localeOn = { displayLocale: { enabled: true, mode: 'ko' } };

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
  useDebugAccessStore.getState().reset();
});
afterEach(() => vi.useRealTimers());

describe('parseContentShare', () => {
  it.each([
    [
      { enabled: true, externalEnabled: 'yes' },
      { enabled: true, externalEnabled: true },
    ],
    [{ enabled: true }, { enabled: true, externalEnabled: true }],
    [
      { enabled: true, externalEnabled: false },
      { enabled: true, externalEnabled: false },
    ],
    [
      { enabled: 'true', externalEnabled: true },
      { enabled: false, externalEnabled: false },
    ],
    [{ enabled: false }, { enabled: false, externalEnabled: true }],
    [undefined, { enabled: false, externalEnabled: false }],
    [[true], { enabled: false, externalEnabled: false }],
  ])('%j -> %j', (contentShare, expected) => {
    expect(parseContentShare({ contentShare })).toEqual(expected);
  });
});

describe('useLaunchStore.sync', () => {
  it('shows the cached copy with the choice off, then lets the fresh one switch it on', async () => {
    let release: (reply: FakeReply) => void = () => undefined;
    const { memory } = setUp(() => new Promise<FakeReply>((resolve) => (release = resolve)), {
      '@lurq/launch_result_v1:u1': JSON.stringify({ settings: localeOn, popup: null }),
    });
    const syncing = launch().sync('u1');
    await vi.advanceTimersByTimeAsync(0);
    expect(launch()).toMatchObject({ result: { settings: localeOn }, fresh: false });
    expect(locale().enabled).toBe(false);

    release(ok({ settings: { ...localeOn, contentShare: { enabled: true } }, extra: 'kept' }));
    await syncing;
    expect(launch()).toMatchObject({ fresh: true, contentShareEnabled: true, result: { extra: 'kept' } });
    expect({ enabled: locale().enabled, mode: locale().mode }).toEqual({ enabled: true, mode: 'ko' });
    expect(JSON.parse(memory.getItem('@lurq/launch_result_v1:u1') ?? '{}').extra).toBe('kept');
  });

  it("never shows user A's cached result to user B", async () => {
    setUp(() => ({ networkError: new TypeError('offline') }), {
      '@lurq/launch_result_v1:u1': JSON.stringify({ settings: { a: 1 } }),
    });
    await launch().sync('u1');
    expect(launch().result).toEqual({ settings: { a: 1 } });
    await launch().sync('u2');
    expect(launch()).toMatchObject({ result: null, userId: 'u2', fresh: false });
  });
});

describe('useLaunchStore account switches', () => {
  it('drops a launch answer that arrives after the user changed and feeds the debug flag of a fresh one', async () => {
    const release: ((reply: FakeReply) => void)[] = [];
    setUp(() => new Promise<FakeReply>((resolve) => release.push(resolve)));
    const forA = launch().sync('u1');
    await vi.advanceTimersByTimeAsync(0);
    const forB = launch().sync('u2');
    await vi.advanceTimersByTimeAsync(0);
    release[0]?.(ok({ settings: { contentShare: { enabled: true } } }));
    await forA;
    expect(launch()).toMatchObject({ userId: 'u2', result: null, contentShareEnabled: false });
    release[1]?.(ok({ settings: { debugEntry: { enabled: true } } }));
    await forB;
    expect(launch()).toMatchObject({ userId: 'u2', fresh: true });
    expect(useDebugAccessStore.getState().unlocked).toBe(true);
  });
});

describe('useLaunchStore.refreshSettings', () => {
  it('throttles per user for 20 s, failures included', async () => {
    const { calls } = setUp(() => ({ networkError: new TypeError('offline') }));
    await launch().sync('u1');
    const settingsCalls = () => calls.filter((c) => c.url.includes('/api/launch/settings')).length;
    await launch().refreshSettings();
    await launch().refreshSettings();
    expect(settingsCalls()).toBe(1);
    await vi.advanceTimersByTimeAsync(20_000);
    await launch().refreshSettings();
    expect(settingsCalls()).toBe(2);
    await launch().sync('u2');
    await launch().refreshSettings();
    expect(settingsCalls()).toBe(3);
  });

  it('replaces only the settings and never adopts the server mode', async () => {
    setUp(({ path }) => (path === '/api/launch/settings' ? ok(localeOn) : ok({ popup: null, settings: {} })));
    await launch().sync(null);
    await launch().refreshSettings();
    expect(launch().result).toEqual({ popup: null, settings: localeOn });
    expect({ enabled: locale().enabled, mode: locale().mode }).toEqual({ enabled: true, mode: 'system' });
  });
});

describe('fetchFreshLaunchSettings', () => {
  it('shares one request between two consumers', async () => {
    const { calls } = setUp(() => ok({ a: 1 }));
    await expect(Promise.all([fetchFreshLaunchSettings(), fetchFreshLaunchSettings()])).resolves.toEqual([
      { a: 1 },
      { a: 1 },
    ]);
    expect(calls).toHaveLength(1);
  });

  it('releases each consumer on its own abort and cancels the request when both left', async () => {
    const { calls } = setUp(() => new Promise<FakeReply>(() => undefined));
    const first = new AbortController();
    const second = new AbortController();
    const a = fetchFreshLaunchSettings(first.signal);
    const b = fetchFreshLaunchSettings(second.signal);
    await vi.advanceTimersByTimeAsync(0);
    first.abort();
    await expect(a).rejects.toThrow('Launch settings cancelled');
    expect(calls[0]?.signal?.aborted).toBe(false);
    second.abort();
    await expect(b).rejects.toThrow('Launch settings cancelled');
    expect(calls[0]?.signal?.aborted).toBe(true);
    expect(calls).toHaveLength(1);
  });

  it('fails everyone with the limit text after 15 s', async () => {
    const { calls } = setUp(() => new Promise<FakeReply>(() => undefined));
    const a = fetchFreshLaunchSettings();
    const b = fetchFreshLaunchSettings();
    const expectations = [
      expect(a).rejects.toThrow('Device sync request timed out'),
      expect(b).rejects.toThrow('Device sync request timed out'),
    ];
    await vi.advanceTimersByTimeAsync(15_000);
    await Promise.all(expectations);
    expect(calls[0]?.signal?.aborted).toBe(true);
  });

  it('rejects at once for a signal that is already cancelled', async () => {
    const { calls } = setUp(() => ok({}));
    await expect(fetchFreshLaunchSettings(AbortSignal.abort())).rejects.toThrow('Launch settings cancelled');
    expect(calls).toHaveLength(0);
  });
});
