import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureAppStorage } from '../storage/app-storage.ts';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import { useDisplayLocaleStore } from './display-locale-store.ts';
import { createDisplayLocaleWriteback } from './display-locale-writeback.ts';

let memory: ReturnType<typeof createMemoryStorage>;
const store = () => useDisplayLocaleStore.getState();

beforeEach(() => {
  vi.useFakeTimers({ now: 10_000 });
  memory = createMemoryStorage();
  configureAppStorage(createKeyValueStorage(() => memory));
  store().reset();
});

afterEach(() => vi.useRealTimers());

describe('useDisplayLocaleStore', () => {
  it.each([
    ['a cached result never switches the choice on', { trustGate: false, requestedAt: 20_000 }, false, 'system'],
    ['a fresh result switches it on and adopts the mode', { requestedAt: 20_000 }, true, 'ko'],
    ['a settings refresh only switches it on', { adoptMode: false, requestedAt: 20_000 }, true, 'system'],
    ['a request older than the user choice keeps the choice', { requestedAt: 5_000 }, true, 'en'],
  ])('%s', (_name, options, enabled, mode) => {
    if (options.requestedAt === 5_000) store().setMode('en');
    else useDisplayLocaleStore.setState({ selectedAt: 0 });
    store().applyLaunchSetting({ displayLocale: { enabled: true, mode: 'ko' } }, options);
    expect({ enabled: store().enabled, mode: store().mode }).toEqual({ enabled, mode });
  });

  it.each([[{ displayLocale: 'on' }], [{ displayLocale: { enabled: 'true' } }], [null]])(
    'switches off on %j',
    (settings) => {
      useDisplayLocaleStore.setState({ enabled: true });
      store().applyLaunchSetting(settings, { requestedAt: 20_000 });
      expect(store().enabled).toBe(false);
    },
  );

  it('keeps a choice per account and mirrors it to the signed-out key', async () => {
    await store().switchAccount('u1');
    store().setMode('zh');
    expect(memory.dump()).toEqual({
      '@lurq/display_locale_mode_v1:u1': 'zh',
      '@lurq/display_locale_mode_v1:anon': 'zh',
    });
    await store().switchAccount('u2');
    expect({ mode: store().mode, enabled: store().enabled, hydrated: store().hydrated }).toEqual({
      mode: 'system',
      enabled: false,
      hydrated: true,
    });
    await store().switchAccount('u1');
    expect(store().mode).toBe('zh');
  });

  it('reads an unknown stored mode as system', async () => {
    memory.setItem('@lurq/display_locale_mode_v1:u9', 'klingon');
    await store().switchAccount('u9');
    expect(store().mode).toBe('system');
  });
});

describe('createDisplayLocaleWriteback', () => {
  it('sends one write at a time and only the last choice after it', async () => {
    const sent: string[] = [];
    let release: () => void = () => undefined;
    const writeback = createDisplayLocaleWriteback({
      currentAccountId: () => 'u1',
      send: (mode) => {
        sent.push(mode);
        return new Promise<void>((resolve) => (release = resolve));
      },
    });
    const loop = writeback.request('en');
    await vi.advanceTimersByTimeAsync(0);
    writeback.request('zh');
    writeback.request('ko');
    release();
    await vi.advanceTimersByTimeAsync(0);
    release();
    await loop;
    expect(sent).toEqual(['en', 'ko']);
  });

  it('drops a choice made for an account that has left', async () => {
    let account: string | null = 'u1';
    const send = vi.fn(async () => undefined);
    const writeback = createDisplayLocaleWriteback({ currentAccountId: () => account, send });
    const loop = writeback.request('ko');
    account = 'u2';
    await loop;
    expect(send).not.toHaveBeenCalled();
  });
});
