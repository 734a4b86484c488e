import { startRealtimeLifecycle, type AuthSession, type AuthView } from '@lurq/core';
import { afterEach, describe, expect, it } from 'vitest';
import { createStore } from 'zustand/vanilla';
import { authSessionSource, subscribePageAppState } from './realtime-lifecycle';

const useAuthStore = createStore<AuthView>()(() => ({ status: 'loading', session: null }));

function recordingManager() {
  const calls: string[] = [];
  const record =
    (name: string) =>
    (...args: unknown[]) =>
      void calls.push([name, ...args.filter((a) => typeof a === 'string')].join(' '));
  return {
    calls,
    manager: {
      connect: record('connect'),
      close: record('close'),
      setAppState: record('setAppState'),
      requestResync: record('requestResync'),
      configureResync: () => undefined,
    },
  };
}

const signIn = (userNo: string) =>
  useAuthStore.setState({ status: 'authed', session: { userNo, spaces: [] } as unknown as AuthSession });
const signOut = () => useAuthStore.setState({ status: 'anon', session: null });
const setVisibility = (state: 'hidden' | 'visible') => {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
  document.dispatchEvent(new Event('visibilitychange'));
};

describe('realtime lifecycle over the auth store and the page visibility', () => {
  const stops: Array<() => void> = [];
  afterEach(() => {
    for (const stop of stops.splice(0)) stop();
    signOut();
    setVisibility('visible');
  });

  const start = (isDesktopShell: boolean) => {
    const { calls, manager } = recordingManager();
    const session = authSessionSource(useAuthStore);
    stops.push(startRealtimeLifecycle({ manager, session, isDesktopShell, subscribeAppState: subscribePageAppState }));
    return calls;
  };

  it.each([
    ['sign-in, then sign-out', true, () => (signIn('100001'), signOut()), ['close switch', 'connect', 'close logout']],
    ['a loading status is nobody', true, () => useAuthStore.setState({ status: 'loading' }), []],
    [
      'hidden inside the shell keeps the socket',
      true,
      () => (signIn('100001'), setVisibility('hidden')),
      ['close switch', 'connect', 'setAppState bg'],
    ],
    [
      'hidden in a browser lets it go',
      false,
      () => (signIn('100001'), setVisibility('hidden')),
      ['close switch', 'connect', 'setAppState bg', 'close background'],
    ],
  ])('%s', (_name, isDesktopShell, act, expected) => {
    const calls = start(isDesktopShell);
    act();
    expect(calls).toEqual(expected);
  });
});
