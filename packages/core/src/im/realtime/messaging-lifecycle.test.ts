import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { makeCard } from '../test-support/islands.ts';
import { createMessagingHarness } from '../test-support/messaging-harness.ts';
import { makeMessage, range } from '../test-support/messages.ts';
import { startConversationPrefetch, startMessaging } from '../start-messaging.ts';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function setUp(options: Parameters<typeof createMessagingHarness>[0] = {}, cards = [makeCard('s1')]) {
  const h = createMessagingHarness(options);
  h.routes.set('GET /api/spaces', () => cards);
  const listeners = new Set<() => void>();
  const session = {
    getUserNo: () => h.account.userNo,
    subscribe: (l: () => void) => (listeners.add(l), () => listeners.delete(l)),
  };
  const stop = startMessaging(h.services, {
    realtime: h.realtime,
    subscribeOutbox: (listener) => h.realtime.subscribe(listener),
    subscribeFriendRequests: (listener) => h.realtime.subscribeFriendRequestUpdated(() => listener()),
    session,
    getApiBaseUrl: () => h.account.apiBaseUrl,
  });
  const stopPrefetch = startConversationPrefetch(h.services, {});
  const outbox = (eventType: string, conversationId: string | null, payload: Record<string, unknown> = {}) =>
    h.sockets.last().receive({
      type: 'event',
      msgId: `e-${Math.random()}`,
      payload: { event: 'im.outbox', data: { eventType, conversationId, payload } },
    });
  return { ...h, stop: () => (stop(), stopPrefetch()), outbox };
}

describe('event routing', () => {
  it('reloads the island list once, 800 ms after a burst of ten accepted messages', async () => {
    const h = setUp();
    h.connect();
    await vi.advanceTimersByTimeAsync(5000);
    const before = h.callsTo('GET', '/api/spaces').length;
    for (let i = 0; i < 10; i += 1) {
      h.outbox('MESSAGE_ACCEPTED', 's1-g', { message: makeMessage(i + 1, { conversationId: 's1-g' }) });
      await vi.advanceTimersByTimeAsync(50);
    }
    await vi.advanceTimersByTimeAsync(799 - 50);
    expect(h.callsTo('GET', '/api/spaces').length).toBe(before);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.callsTo('GET', '/api/spaces').length).toBe(before + 1);
    expect(h.services.cache.getState().byConversation['s1-g']?.messages).toHaveLength(10);
    h.stop();
  });

  it('schedules a media refetch for a media-only edit without reloading the list', async () => {
    const h = setUp();
    h.connect();
    await vi.advanceTimersByTimeAsync(5000);
    const spy = vi.spyOn(h.services.pendingMedia, 'scheduleMessageMediaRefetch');
    const before = h.callsTo('GET', '/api/spaces').length;
    h.outbox('MESSAGE_EDITED', 'c1', { messageId: 'm1', mediaChanged: { mediaId: 'x', mediaRevision: 2 } });
    await vi.advanceTimersByTimeAsync(2000);
    expect(spy).toHaveBeenCalledWith('c1', { messageId: 'm1', mediaChanged: { mediaId: 'x', mediaRevision: 2 } });
    expect(h.callsTo('GET', '/api/spaces').length).toBe(before);
    h.stop();
  });

  it('turns a recall without its message into a tombstone and a delete-for-me into a removal', async () => {
    const h = setUp();
    h.connect();
    h.services.cache.getState().seed('c1', range(1, 3), false);
    h.outbox('MESSAGE_RECALLED', 'c1', { messageId: 'm2', conversationSeq: 2, currentVersion: 2 });
    h.outbox('MESSAGE_DELETED', 'c1', { kind: 'DELETE_FOR_ME', messageIds: ['m3', 7] });
    const messages = h.services.cache.getState().byConversation.c1!.messages;
    expect(messages.map((m) => [m.messageId, m.displayStatus])).toEqual([
      ['m1', 'NORMAL'],
      ['m2', 'RECALLED'],
    ]);
    h.stop();
  });

  it('polls the list every 15 s while the socket is down', async () => {
    const h = setUp();
    await vi.advanceTimersByTimeAsync(1000);
    const before = h.callsTo('GET', '/api/spaces').length;
    await vi.advanceTimersByTimeAsync(15_000 + 800);
    expect(h.callsTo('GET', '/api/spaces').length).toBe(before + 1);
    await vi.advanceTimersByTimeAsync(15_000);
    expect(h.callsTo('GET', '/api/spaces').length).toBe(before + 2);
    h.stop();
  });
});

describe('warm pull', () => {
  it('pulls a closed conversation 650 behind in exactly 5 pages of 100, then marks it for a cold pull', async () => {
    const h = setUp();
    h.connect();
    await vi.advanceTimersByTimeAsync(5000);
    h.services.cache.getState().seed('c1', range(1, 100), false);
    h.routes.set('GET /api/im/conversations/c1/messages', ({ query }) => {
      const after = query.afterSeq as number;
      return { items: range(after + 1, Math.min(after + 100, 750)), hasMore: after + 100 < 750 };
    });
    h.outbox('MESSAGE_ACCEPTED', 'c1', {});
    await vi.advanceTimersByTimeAsync(1000);
    const pages = h.callsTo('GET', '/api/im/conversations/c1/messages');
    expect(pages.map((call) => call.options.query)).toEqual(
      [100, 200, 300, 400, 500].map((afterSeq) => ({ afterSeq, limit: 100 })),
    );
    expect(h.services.cache.getState().byConversation.c1?.needsColdPull).toBe(true);
    h.stop();
  });
});

describe('prefetch', () => {
  it('pulls the newest conversations once with their participants', async () => {
    const h = setUp({ settings: { imPrefetchConfig: { enabledV2: true } }, fresh: true }, [
      makeCard('old', { group: { conversationId: 'old-g', lastMessageAt: '2026-01-01T00:00:00Z' }, directAi: null }),
      makeCard('new', {
        group: { conversationId: 'new-g', lastMessageAt: '2026-01-03T00:00:00Z' },
        directAi: { conversationId: 'new-d', lastMessageAt: '2026-01-02T00:00:00Z' },
      }),
    ]);
    h.routes.set('POST /api/im/messages/batch-pull', () => ({
      results: [
        {
          conversationId: 'new-g',
          status: 'OK',
          items: range(1, 2),
          hasMore: false,
          myParticipantId: 'p',
          participants: [],
        },
      ],
    }));
    await h.services.conversations.getState().load();
    await vi.advanceTimersByTimeAsync(0);
    await h.services.conversations.getState().syncLatest();
    const pulls = h.callsTo('POST', '/api/im/messages/batch-pull');
    expect(pulls).toHaveLength(1);
    expect(pulls[0]!.options.body).toEqual({
      items: [{ conversationId: 'new-g' }, { conversationId: 'new-d' }, { conversationId: 'old-g' }],
      limit: 15,
      includeParticipants: true,
      avatarScope: 'global',
    });
    expect(h.services.cache.getState().byConversation['new-g']?.messages).toHaveLength(2);
    expect(h.services.cache.getState().participantsByConversation['new-g']?.myParticipantId).toBe('p');
    h.stop();
  });

  it.each([
    ['stale cached settings without the switch wait', { imPrefetchConfig: {} }, false, null],
    ['fresh settings without the switch freeze as disabled', { imPrefetchConfig: {} }, true, false],
    ['cached settings carrying the switch decide', { imPrefetchConfig: { enabledV2: true } }, false, true],
  ])('%s', async (_name, settings, fresh, expected) => {
    const { freezeImPrefetchConfig } = await import('./prefetch.ts');
    expect(freezeImPrefetchConfig(settings, fresh)?.enabled ?? null).toBe(expected);
  });
});
