import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { startRealtimeLifecycle, type RealtimeLifecycleAppState } from './lifecycle.ts';

function makeLifecycle(isDesktopShell: boolean, initialUser: string | null = null) {
  const calls: unknown[][] = [];
  const record =
    (name: string) =>
    (...args: unknown[]) =>
      calls.push([name, ...args]);
  const manager = {
    connect: record('connect'),
    close: record('close'),
    setAppState: record('setAppState'),
    requestResync: record('requestResync'),
    configureResync: record('configureResync'),
  };
  let userNo = initialUser;
  const sessionListeners = new Set<() => void>();
  let appStateListener: (state: RealtimeLifecycleAppState) => void = () => undefined;
  let recoveryListener: () => void = () => undefined;
  const stop = startRealtimeLifecycle({
    manager,
    isDesktopShell,
    session: {
      getUserNo: () => userNo,
      subscribe: (listener) => {
        sessionListeners.add(listener);
        return () => sessionListeners.delete(listener);
      },
    },
    subscribeAppState: (listener) => {
      appStateListener = listener;
      return () => undefined;
    },
    subscribeNetworkRecovery: (listener) => {
      recoveryListener = listener;
      return () => undefined;
    },
  });
  return {
    calls,
    stop,
    setUser(next: string | null) {
      userNo = next;
      for (const listener of sessionListeners) listener();
    },
    appState: (state: RealtimeLifecycleAppState) => appStateListener(state),
    recover: () => recoveryListener(),
  };
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('realtime lifecycle', () => {
  it.each([
    { name: 'opens on sign-in', from: null, to: 'u1', expected: [['close', 'switch'], ['connect']] },
    { name: 'reopens on an account switch', from: 'u1', to: 'u2', expected: [['close', 'switch'], ['connect']] },
    { name: 'closes on sign-out', from: 'u1', to: null, expected: [['close', 'logout']] },
    { name: 'ignores a token refresh of the same user', from: 'u1', to: 'u1', expected: [] },
  ])('$name', ({ from, to, expected }) => {
    const lifecycle = makeLifecycle(true, from);
    lifecycle.calls.length = 0;
    lifecycle.setUser(to);
    expect(lifecycle.calls).toEqual(expected);
  });

  it.each([
    { shell: true, maxAttempts: 10, background: [['setAppState', 'bg']] },
    {
      shell: false,
      maxAttempts: Infinity,
      background: [
        ['setAppState', 'bg'],
        ['close', 'background'],
      ],
    },
  ])('inside the shell: $shell', ({ shell, maxAttempts, background }) => {
    const lifecycle = makeLifecycle(shell, 'u1');
    expect(lifecycle.calls[0]).toEqual(['configureResync', { maxAttempts }]);
    lifecycle.calls.length = 0;
    lifecycle.appState('background');
    expect(lifecycle.calls).toEqual(background);
    lifecycle.calls.length = 0;
    lifecycle.appState('active');
    expect(lifecycle.calls).toEqual([['connect', { force: true }], ['setAppState', 'fg'], ['requestResync']]);
  });

  it('a hidden browser tab connects only when it becomes active', () => {
    const lifecycle = makeLifecycle(false);
    lifecycle.appState('background');
    lifecycle.calls.length = 0;
    lifecycle.setUser('u1');
    lifecycle.recover();
    expect(lifecycle.calls).toEqual([['close', 'switch']]);
    lifecycle.appState('active');
    expect(lifecycle.calls.slice(1)).toEqual([['connect', { force: true }], ['setAppState', 'fg'], ['requestResync']]);
  });

  it('reconnects on network recovery at most once per 3 s and not when signed out', () => {
    const lifecycle = makeLifecycle(true, 'u1');
    lifecycle.calls.length = 0;
    lifecycle.recover();
    vi.advanceTimersByTime(2999);
    lifecycle.recover();
    vi.advanceTimersByTime(1);
    lifecycle.recover();
    expect(lifecycle.calls.filter(([name]) => name === 'connect')).toHaveLength(2);
    expect(lifecycle.calls.filter(([name]) => name === 'requestResync')).toHaveLength(3);
    lifecycle.setUser(null);
    lifecycle.calls.length = 0;
    lifecycle.recover();
    expect(lifecycle.calls).toEqual([]);
  });
});
