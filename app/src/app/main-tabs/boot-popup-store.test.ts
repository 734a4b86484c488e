import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBootPopupStore, HANDOFF_GAP_MS } from './boot-popup-store';

describe('boot pop-up arbitration', () => {
  let store: ReturnType<typeof createBootPopupStore>;
  beforeEach(() => {
    vi.useFakeTimers();
    store = createBootPopupStore();
  });
  afterEach(() => vi.useRealTimers());

  it('shows one at a time, highest priority first, with the hand-off gap between two', () => {
    const { request, withdraw } = store.getState();
    request('ai-consent', 80);
    request('teen-mode-intro', 60);
    expect(store.getState().activeId).toBe('ai-consent');
    withdraw('ai-consent');
    expect(store.getState()).toMatchObject({ activeId: null, handoffPending: true });
    vi.advanceTimersByTime(HANDOFF_GAP_MS - 1);
    expect(store.getState().activeId).toBeNull();
    vi.advanceTimersByTime(1);
    expect(store.getState()).toMatchObject({ activeId: 'teen-mode-intro', handoffPending: false, waiting: [] });
  });

  it('picks the higher priority among waiting ones once the hand-off ends, earliest among equals', () => {
    const { request, withdraw } = store.getState();
    request('a', 10);
    request('b', 50);
    request('c', 70);
    request('d', 70);
    expect(store.getState().activeId).toBe('a');
    withdraw('a');
    vi.advanceTimersByTime(HANDOFF_GAP_MS);
    expect(store.getState().activeId).toBe('c');
  });

  it('a request during the hand-off waits for it; a waiting withdrawal leaves the queue', () => {
    const { request, withdraw } = store.getState();
    request('a', 10);
    withdraw('a');
    request('b', 90);
    request('c', 20);
    withdraw('c');
    expect(store.getState().activeId).toBeNull();
    vi.advanceTimersByTime(HANDOFF_GAP_MS);
    expect(store.getState()).toMatchObject({ activeId: 'b', waiting: [] });
  });

  it('a repeated request of the active pop-up changes nothing', () => {
    const { request } = store.getState();
    request('a', 10);
    request('a', 99);
    expect(store.getState()).toMatchObject({ activeId: 'a', waiting: [] });
  });
});
