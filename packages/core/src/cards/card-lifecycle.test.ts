import { describe, expect, it, vi } from 'vitest';
import type { RealtimeStatus } from '../realtime/client-types.ts';
import { createCardStateLifecycle } from './card-lifecycle.ts';
import type { CardSync } from './card-sync.ts';

function setup() {
  const statusListeners = new Set<(s: RealtimeStatus, p: RealtimeStatus) => void>();
  const foregroundListeners = new Set<() => void>();
  const invalidateAll = vi.fn();
  const subscribe = createCardStateLifecycle({ invalidateAll } as unknown as CardSync, {
    subscribeStatus: (l) => (statusListeners.add(l), () => statusListeners.delete(l)),
    subscribeForeground: (l) => (foregroundListeners.add(l), () => foregroundListeners.delete(l)),
  });
  const walk = (steps: RealtimeStatus[]) => {
    let previous: RealtimeStatus = 'idle';
    for (const status of steps) {
      for (const l of [...statusListeners]) l(status, previous);
      previous = status;
    }
  };
  return {
    subscribe,
    walk,
    invalidateAll,
    foreground: () => [...foregroundListeners].forEach((l) => l()),
    statusListeners,
  };
}

describe('card state lifecycle', () => {
  it.each<[string, RealtimeStatus[], number]>([
    ['the first ready', ['connecting', 'ready'], 0],
    ['a ready after a stale spell', ['connecting', 'ready', 'stale', 'ready'], 0],
    ['a reconnect', ['connecting', 'ready', 'closed', 'connecting', 'ready'], 1],
    ['two reconnects', ['ready', 'closed', 'ready', 'connecting', 'ready'], 2],
  ])('%s reads cards again %i times', (_name, steps, times) => {
    const { subscribe, walk, invalidateAll } = setup();
    subscribe();
    walk(steps);
    expect(invalidateAll).toHaveBeenCalledTimes(times);
    if (times > 0) expect(invalidateAll).toHaveBeenCalledWith('reconnect');
  });

  it('listens while any chat holds it, and only once', () => {
    const { subscribe, foreground, invalidateAll, statusListeners } = setup();
    const first = subscribe();
    const second = subscribe();
    foreground();
    expect(invalidateAll).toHaveBeenCalledTimes(1);
    expect(invalidateAll).toHaveBeenCalledWith('foreground');
    first();
    first();
    expect(statusListeners.size).toBe(1);
    second();
    expect(statusListeners.size).toBe(0);
  });
});
