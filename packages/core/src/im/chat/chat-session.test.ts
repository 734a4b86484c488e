import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createMessagingHarness } from '../test-support/messaging-harness.ts';
import { range } from '../test-support/messages.ts';
import { createChatSession } from './chat-session.ts';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const participants = { myParticipantId: 'p-me', participants: [{ participantId: 'p-me', participantType: 'USER' }] };

function setUp() {
  const h = createMessagingHarness();
  h.routes.set('GET /api/im/conversations/c1/participants', () => participants);
  h.routes.set('POST /api/im/conversations/c1/read', () => null);
  return h;
}

describe('opening a chat', () => {
  it('shows a warm conversation at once and syncs forward from syncedSeq', async () => {
    const h = setUp();
    h.connect();
    h.services.cache.getState().seed('c1', range(1, 50), false);
    h.routes.set('GET /api/im/conversations/c1/messages', ({ query }) => ({
      items: query.afterSeq === 50 ? range(51, 52) : [],
      hasMore: false,
    }));
    const chat = createChatSession('c1', h.services.chatDeps);
    chat.open();
    expect(chat.state.getState().phase).toBe('ready');
    await vi.advanceTimersByTimeAsync(0);
    expect(h.callsTo('GET', '/api/im/conversations/c1/messages')[0]!.options.query).toMatchObject({
      afterSeq: 50,
      limit: 100,
    });
    expect(h.services.cache.getState().byConversation.c1?.syncedSeq).toBe(52);
    expect(h.callsTo('POST', '/api/im/conversations/c1/read').at(-1)!.options.body).toMatchObject({
      readSeq: 52,
      participantId: 'p-me',
    });
    chat.close();
  });

  it('starts a never-synced forward sync 100 below the highest cached sequence', async () => {
    const h = setUp();
    h.connect();
    h.services.cache.getState().mergeDelta('c1', range(200, 250));
    h.routes.set('GET /api/im/conversations/c1/messages', () => ({ items: [], hasMore: false }));
    const chat = createChatSession('c1', h.services.chatDeps);
    chat.open();
    await vi.advanceTimersByTimeAsync(0);
    expect(h.callsTo('GET', '/api/im/conversations/c1/messages')[0]!.options.query).toMatchObject({ afterSeq: 150 });
    chat.close();
  });

  it('shows a cold conversation loading until the newest 100 arrive, without a receipt while reading is off', async () => {
    const h = setUp();
    h.routes.set('GET /api/im/conversations/c1/messages', () => ({ items: range(1, 100), hasMore: true }));
    const chat = createChatSession('c1', h.services.chatDeps, { readEnabled: false });
    chat.open();
    expect(chat.state.getState().phase).toBe('loading');
    await vi.advanceTimersByTimeAsync(0);
    expect(chat.state.getState().phase).toBe('ready');
    expect(h.services.cache.getState().byConversation.c1).toMatchObject({ hasMoreOlder: true, syncedSeq: 100 });
    expect(h.callsTo('POST', '/api/im/conversations/c1/read')).toHaveLength(0);
    chat.setReadEnabled(true);
    await vi.advanceTimersByTimeAsync(0);
    expect(h.callsTo('POST', '/api/im/conversations/c1/read')[0]!.options.body).toMatchObject({ readSeq: 100 });
    chat.close();
  });

  it('retries a failed cold open after 1, 2, 4, 8, 16, 30, 30, 30, 30 s and stops at the 10th attempt', async () => {
    const h = setUp();
    h.routes.set('GET /api/im/conversations/c1/messages', () => {
      throw new Error('offline');
    });
    const chat = createChatSession('c1', h.services.chatDeps);
    chat.open();
    await vi.advanceTimersByTimeAsync(0);
    const attempts = () => h.callsTo('GET', '/api/im/conversations/c1/messages').length;
    expect(attempts()).toBe(1);
    expect(chat.state.getState()).toMatchObject({ phase: 'error', errorText: 'common.loadFailed' });
    const waits = [1, 2, 4, 8, 16, 30, 30, 30, 30];
    for (const [index, seconds] of waits.entries()) {
      await vi.advanceTimersByTimeAsync(seconds * 1000 - 1);
      expect(attempts()).toBe(index + 1);
      await vi.advanceTimersByTimeAsync(1);
      expect(attempts()).toBe(index + 2);
    }
    await vi.advanceTimersByTimeAsync(600_000);
    expect(attempts()).toBe(10);
    chat.reload();
    await vi.advanceTimersByTimeAsync(0);
    expect(attempts()).toBe(11);
    chat.close();
  });
});

describe('history', () => {
  it('answers "missing" without a request for a jump inside the loaded range that has no message', async () => {
    const h = setUp();
    h.services.cache.getState().seed('c1', [...range(1, 10), ...range(12, 20)], false);
    h.routes.set('GET /api/im/conversations/c1/messages', () => ({ items: [], hasMore: false }));
    const chat = createChatSession('c1', h.services.chatDeps);
    expect(await chat.jumpToSeq(11)).toEqual({ kind: 'missing' });
    expect(await chat.jumpToSeq(12)).toEqual({ kind: 'local' });
    expect(h.callsTo('GET', '/api/im/conversations/c1/messages/around')).toHaveLength(0);
  });

  it('jumps into a detached window landing on the nearest sequence, ties going up', async () => {
    const h = setUp();
    h.services.cache.getState().seed('c1', range(500, 520), true);
    h.routes.set('GET /api/im/conversations/c1/messages/around', () => ({
      items: [...range(90, 99), ...range(101, 110)],
      hasMoreBefore: true,
      hasMoreAfter: true,
    }));
    const chat = createChatSession('c1', h.services.chatDeps);
    expect(await chat.jumpToSeq(100)).toEqual({ kind: 'detached', landingSeq: 101, exact: false });
    expect(h.services.cache.getState().byConversation.c1?.detached?.anchorSeq).toBe(100);
  });
});
