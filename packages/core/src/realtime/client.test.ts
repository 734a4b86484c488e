import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createRealtimeClient } from './client.ts';
import type { RealtimeClientOptions } from './client-types.ts';
import { RealtimeDisconnectedError, RealtimeNackError, RealtimeNotReadyError, RealtimeTimeoutError } from './errors.ts';
import { createFakeSocketFactory } from './test-support/fake-socket.ts';

function makeClient(overrides: Partial<RealtimeClientOptions> = {}) {
  const sockets = createFakeSocketFactory();
  const client = createRealtimeClient({
    wsUrl: 'wss://example.test/ws?version=1.11.1',
    getAccessToken: () => 'tok',
    socketFactory: sockets.factory,
    clientType: 'desktop',
    imBigOctopus: true,
    ...overrides,
  });
  return { client, sockets };
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('connecting', () => {
  it('opens the URL with client type and the two subprotocols', () => {
    const { client, sockets } = makeClient();
    client.connect();
    expect(sockets.last().url).toBe('wss://example.test/ws?version=1.11.1&clientType=desktop&imBigOctopus=1');
    expect(sockets.last().protocols).toEqual(['brivane.im.v1', 'bearer.tok']);
    expect(client.getStatus()).toBe('connecting');
  });

  it('opens nothing without an access token', () => {
    const { client, sockets } = makeClient({ getAccessToken: () => null });
    client.connect();
    expect(sockets.sockets).toHaveLength(0);
    expect(client.getStatus()).toBe('closed');
  });
});

describe('heartbeat and liveness', () => {
  // The server's last message comes at `lastMessageAt`; liveness checks run every 10 s after the ready frame.
  it.each([
    { heartbeat: 10000, lastMessageAt: 4999, staleAt: 20000, discardAt: 60000 },
    { heartbeat: 10000, lastMessageAt: 5000, staleAt: 30000, discardAt: 70000 },
    { heartbeat: 40000, lastMessageAt: 4999, staleAt: 50000, discardAt: 90000 },
    { heartbeat: 40000, lastMessageAt: 5000, staleAt: 60000, discardAt: 100000 },
  ])('heartbeat $heartbeat, last message at $lastMessageAt ms', ({ heartbeat, lastMessageAt, staleAt, discardAt }) => {
    const { client, sockets } = makeClient();
    client.connect();
    const socket = sockets.last();
    socket.ready(heartbeat);
    expect(client.getStatus()).toBe('ready');

    vi.advanceTimersByTime(lastMessageAt);
    socket.receive('not json');
    vi.advanceTimersByTime(staleAt - lastMessageAt - 1);
    expect(client.getStatus()).toBe('ready');
    vi.advanceTimersByTime(1);
    expect(client.getStatus()).toBe('stale');

    vi.advanceTimersByTime(discardAt - staleAt - 1);
    expect(socket.closedWith).toBeNull();
    vi.advanceTimersByTime(1);
    expect(socket.closedWith).toEqual({ code: 1000, reason: 'client discarded' });
    expect(client.getStatus()).toBe('connecting');

    const pings = socket.frames('ping');
    expect(pings).toHaveLength(Math.floor(discardAt / heartbeat));
    expect(pings.map((ping) => ping.payload?.data?.sequence).slice(0, 2)).toEqual(['1', '2']);
    expect(pings[0]?.payload?.data?.appState).toBe('fg');
  });

  it('returns from stale to ready on the next message', () => {
    const { client, sockets } = makeClient();
    client.connect();
    sockets.last().ready(10000);
    vi.advanceTimersByTime(20000);
    expect(client.getStatus()).toBe('stale');
    sockets.last().receive({ type: 'ack', ackId: 'x' });
    expect(client.getStatus()).toBe('ready');
  });
});

describe('reconnect', () => {
  function gapBeforeNextSocket(sockets: ReturnType<typeof createFakeSocketFactory>): number {
    const before = sockets.sockets.length;
    const start = Date.now();
    vi.advanceTimersToNextTimer();
    expect(sockets.sockets).toHaveLength(before + 1);
    return Date.now() - start;
  }

  it('waits 1, 2, 4, 8, 16, 30, 30 s between closes in a row', () => {
    const { client, sockets } = makeClient();
    client.connect();
    const gaps: number[] = [];
    for (let i = 0; i < 7; i += 1) {
      sockets.last().drop();
      gaps.push(gapBeforeNextSocket(sockets));
    }
    expect(gaps).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000]);
  });

  it.each([
    { reset: 'a ready frame', apply: (s: ReturnType<typeof makeClient>) => s.sockets.last().ready() },
    { reset: 'connect()', apply: (s: ReturnType<typeof makeClient>) => s.client.connect() },
  ])('$reset resets the wait to 1 s', ({ apply }) => {
    const setup = makeClient();
    setup.client.connect();
    for (let i = 0; i < 3; i += 1) {
      setup.sockets.last().drop();
      gapBeforeNextSocket(setup.sockets);
    }
    apply(setup);
    setup.sockets.last().drop();
    expect(gapBeforeNextSocket(setup.sockets)).toBe(1000);
  });

  it('ignores a late close of a discarded socket and reconnects nothing after a user close', () => {
    const { client, sockets } = makeClient();
    client.connect();
    const first = sockets.last();
    client.connect({ force: true });
    first.drop();
    expect(client.getStatus()).toBe('connecting');
    client.close();
    expect(sockets.last().closedWith).toEqual({ code: 1000, reason: 'client closed' });
    vi.advanceTimersByTime(60000);
    expect(sockets.sockets).toHaveLength(2);
    expect(client.getStatus()).toBe('closed');
  });
});

describe('im.outbox events', () => {
  const event = { eventId: 'e1', conversationId: 'c1', eventType: 'MESSAGE_CREATED', payload: {} };

  it.each([
    { name: 'with msgId', msgId: 'srv-1', data: event, ack: 'srv-1', delivered: true },
    { name: 'without msgId', msgId: undefined, data: event, ack: null, delivered: true },
    { name: 'with malformed data', msgId: 'srv-2', data: { payload: 'x' }, ack: 'srv-2', delivered: false },
  ])('$name', ({ msgId, data, ack, delivered }) => {
    const onOutboxEvent = vi.fn();
    const { client, sockets } = makeClient({ onOutboxEvent });
    client.connect();
    const socket = sockets.last();
    socket.ready();
    socket.receive({ type: 'event', msgId, payload: { event: 'im.outbox', data } });

    const acks = socket.frames('ack');
    expect(acks.map((frame) => frame.payload?.data?.messageId)).toEqual(ack ? [ack] : []);
    expect(acks.every((frame) => frame.version === 1 && typeof frame.msgId === 'string')).toBe(true);
    expect(onOutboxEvent).toHaveBeenCalledTimes(delivered ? 1 : 0);
  });
});

describe('sendEvent', () => {
  it('fails at once while stale', async () => {
    const { client, sockets } = makeClient();
    client.connect();
    sockets.last().ready(10000);
    vi.advanceTimersByTime(20000);
    expect(client.getStatus()).toBe('stale');
    await expect(client.sendEvent('x', {})).rejects.toThrow(new RealtimeNotReadyError());
  });

  it.each([
    {
      name: 'a nack gives its code',
      answer: { type: 'nack', payload: { data: { code: 'RATE_LIMITED', message: 'slow down' } } },
      error: new RealtimeNackError('RATE_LIMITED', 'slow down'),
    },
    {
      name: 'a nack without data gives UNKNOWN',
      answer: { type: 'nack' },
      error: new RealtimeNackError('UNKNOWN'),
    },
  ])('$name', async ({ answer, error }) => {
    const { client, sockets } = makeClient();
    client.connect();
    const socket = sockets.last();
    socket.ready();
    const result = client.sendEvent('card.action', { id: 1 });
    const [sent] = socket.frames('event');
    socket.receive({ ...answer, ackId: sent?.msgId });
    await expect(result).rejects.toMatchObject({ code: error.code, message: error.message });
  });

  it('resolves with the ack seq and ts', async () => {
    const { client, sockets } = makeClient();
    client.connect();
    const socket = sockets.last();
    socket.ready();
    const result = client.sendEvent('card.action', { id: 1 });
    const [sent] = socket.frames('event');
    expect(sent?.payload).toEqual({ event: 'card.action', data: { id: 1 } });
    socket.receive({ type: 'ack', ackId: sent?.msgId, payload: { data: { seq: 7, ts: 123 } } });
    await expect(result).resolves.toEqual({ seq: 7, ts: 123 });
  });

  it('fails after 5 s of silence', async () => {
    const { client, sockets } = makeClient();
    client.connect();
    sockets.last().ready();
    const settled = vi.fn();
    const result = client.sendEvent('x', {});
    result.catch(settled);
    await vi.advanceTimersByTimeAsync(4999);
    expect(settled).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await expect(result).rejects.toThrow(new RealtimeTimeoutError());
  });

  it('fails pending events when the socket closes', async () => {
    const { client, sockets } = makeClient();
    client.connect();
    sockets.last().ready();
    const result = client.sendEvent('x', {});
    sockets.last().drop();
    await expect(result).rejects.toThrow(new RealtimeDisconnectedError());
  });
});
