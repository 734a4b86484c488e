import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createRealtimeClient } from './client.ts';
import { createRealtimeManager, type RealtimeManager } from './manager.ts';
import { createFakeSocketFactory } from './test-support/fake-socket.ts';

function makeManager() {
  const sockets = createFakeSocketFactory();
  const track = vi.fn();
  const network = { connected: true as boolean | null };
  const manager = createRealtimeManager({
    createClient: (callbacks) =>
      createRealtimeClient({
        ...callbacks,
        wsUrl: 'wss://example.test/ws',
        getAccessToken: () => 'tok',
        socketFactory: sockets.factory,
        clientType: 'desktop',
      }),
    track,
    isNetworkConnected: () => network.connected,
  });
  return { manager, sockets, track, network };
}

/** A route whose runs succeed unless `failing` is set; records each run. */
function addRoute(manager: RealtimeManager, failing = false) {
  const runs: { attempt: number; full: boolean; trigger: string }[] = [];
  manager.subscribeResync((context) => {
    runs.push(context);
    return !failing;
  }, 'list');
  return runs;
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('resync on return to ready', () => {
  it('runs one resync at once and one 3 s after the first for two returns within 3 s', async () => {
    const { manager, sockets } = makeManager();
    const runs = addRoute(manager);
    const friendRequests = vi.fn();
    manager.subscribeFriendRequestUpdated(friendRequests);
    manager.connect();
    sockets.last().ready();
    await vi.advanceTimersByTimeAsync(0);
    expect(runs.map((run) => run.full)).toEqual([true]);

    sockets.last().drop();
    await vi.advanceTimersByTimeAsync(1000);
    sockets.last().ready();
    sockets.last().drop();
    await vi.advanceTimersByTimeAsync(1000);
    sockets.last().ready();
    await vi.advanceTimersByTimeAsync(999);
    expect(runs).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(runs.map((run) => run.full)).toEqual([true, true]);
    expect(friendRequests).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(10000);
    expect(runs).toHaveLength(2);
  });

  it.each([
    { from: 'stale', resyncs: 0, runs: ['ws'] },
    { from: 'connecting', resyncs: 1, runs: ['ws', 'resync'] },
  ])('a return from $from retries the pending route; resyncs: $resyncs', async ({ from, resyncs, runs }) => {
    const { manager, sockets, track, network } = makeManager();
    const retryNow = vi.fn();
    const dock = vi.fn();
    manager.subscribeRetryNow(retryNow);
    manager.subscribeDockNotificationUpdated(dock);
    manager.connect();
    sockets.last().ready(10000);
    // Past the resync throttle of the first ready.
    await vi.advanceTimersByTimeAsync(3000);
    const triggers: string[] = [];
    manager.subscribeResync(({ trigger }) => {
      triggers.push(trigger);
      return triggers.length > 1;
    }, 'list');
    // The first run fails while the network is down, so its retry waits.
    network.connected = false;
    manager.triggerRoute('list', 'ws');
    await vi.advanceTimersByTimeAsync(0);
    retryNow.mockClear();
    dock.mockClear();

    if (from === 'stale') {
      await vi.advanceTimersByTimeAsync(20000);
      expect(manager.getStatus()).toBe('stale');
      network.connected = true;
      sockets.last().receive({ type: 'ack' });
    } else {
      sockets.last().drop();
      await vi.advanceTimersByTimeAsync(1000);
      network.connected = true;
      sockets.last().ready(10000);
    }
    await vi.advanceTimersByTimeAsync(0);

    expect(manager.getStatus()).toBe('ready');
    expect(retryNow).toHaveBeenCalledTimes(1);
    expect(dock).toHaveBeenCalledTimes(resyncs);
    expect(triggers).toEqual(['ws', ...runs]);
    expect(track).toHaveBeenCalledWith('chat_ws_status_change', { ws_status: 'ready', prev_status: from });
  });
});

describe('close', () => {
  it.each([
    { reason: 'background', cancel: 'background' },
    { reason: 'switch', cancel: 'logout' },
    { reason: undefined, cancel: 'logout' },
  ])('close($reason) cancels routes with "$cancel" and ignores the old client', async ({ reason, cancel }) => {
    const { manager, sockets } = makeManager();
    const cancels = vi.fn();
    const statuses = vi.fn();
    manager.subscribeCancel(cancels);
    manager.connect();
    const old = sockets.last();
    manager.subscribeStatus(statuses);
    manager.close(reason);
    expect(cancels).toHaveBeenCalledWith(cancel);
    expect(old.closedWith).toEqual({ code: 1000, reason: 'client closed' });
    expect(statuses.mock.calls).toEqual([['closed', 'connecting']]);
    old.ready();
    expect(manager.getStatus()).toBe('closed');
    await expect(manager.sendEvent('x', {})).rejects.toThrow('realtime not ready');
  });

  it('delivers named events to listeners added before the client existed', () => {
    const { manager, sockets } = makeManager();
    const cards = vi.fn();
    manager.onEvent('card.changed', cards);
    manager.connect();
    sockets.last().receive({ type: 'event', payload: { event: 'card.changed', data: { id: 1 } } });
    expect(cards).toHaveBeenCalledWith({ id: 1 }, expect.objectContaining({ type: 'event' }));
  });
});
