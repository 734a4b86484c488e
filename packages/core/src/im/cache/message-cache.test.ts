import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ImImage } from '@lurq/schemas';
import { ApiResponseError } from '../../errors/api-response-error.ts';
import { createIslandListStore } from '../../islands/island-list-store.ts';
import { systemClock } from '../../realtime/clock.ts';
import { createKeyValueStorage, createMemoryStorage } from '../../storage/key-value-storage.ts';
import { createFakeHttp, createTestContext, deferred, flush } from '../test-support/fake-http.ts';
import { makeCard } from '../test-support/islands.ts';
import { makeImageMessage, makeMessage, range } from '../test-support/messages.ts';
import { createConversationAccessStore, ConversationReadPaused } from './conversation-access.ts';
import { createExactRefetch } from './exact-refetch.ts';
import { messageImage } from './images.ts';
import { createMessageCacheStore } from './message-cache-store.ts';
import { createPendingMedia } from './pending-media.ts';

afterEach(() => vi.useRealTimers());

function setUp(cards = [makeCard('s1')]) {
  let spaces = cards;
  const { http } = createFakeHttp(() => spaces);
  const islands = createIslandListStore({
    http,
    context: createTestContext().context,
    storage: createKeyValueStorage(() => createMemoryStorage()),
    getLaunchSettings: () => null,
  });
  const cache = createMessageCacheStore();
  const access = createConversationAccessStore({ cache, islands });
  return { cache, access, islands, setSpaces: (next: typeof cards) => (spaces = next) };
}

describe('message cache store', () => {
  it('trims a closed conversation on merge but not an open one', () => {
    const { cache } = setUp();
    cache.getState().seed('c1', range(1, 250), true);
    expect(cache.getState().byConversation.c1?.messages).toHaveLength(200);
    const release = cache.markConversationOpen('c1');
    cache.getState().mergeDelta('c1', range(251, 300));
    expect(cache.getState().byConversation.c1?.messages).toHaveLength(250);
    release();
    cache.getState().releaseReading('c1');
    expect(cache.getState().byConversation.c1?.messages).toHaveLength(200);
  });

  it('does not put an edit of unloaded history into the latest window', () => {
    const { cache } = setUp();
    cache.getState().seed('c1', range(101, 120), true);
    cache.getState().mergeMessage('c1', makeMessage(5, { currentVersion: 2 }));
    cache.getState().mergeMessage('c1', makeMessage(121));
    expect(cache.getState().byConversation.c1?.messages.map((m) => m.conversationSeq)).toEqual([
      ...range(101, 121).map((m) => m.conversationSeq),
    ]);
  });

  it('replaces the latest window but keeps what lies above the new page', () => {
    const { cache } = setUp();
    cache.getState().seed('c1', range(1, 10), false);
    cache.getState().replaceLatest('c1', range(3, 8), true);
    const state = cache.getState().byConversation.c1!;
    expect(state.messages.map((m) => m.conversationSeq)).toEqual([3, 4, 5, 6, 7, 8, 9, 10]);
    expect(state.syncedSeq).toBe(8);
  });

  it('removes messages for good and shows quotes of them as unavailable', () => {
    const { cache } = setUp();
    cache
      .getState()
      .seed(
        'c1',
        [
          makeMessage(1),
          makeMessage(2, { quotedMessage: { messageId: 'm1', quoteState: 'AVAILABLE', contentPreview: 'x' } }),
        ],
        false,
      );
    cache.getState().removeMessages('c1', ['m1']);
    cache.getState().mergeDelta('c1', [makeMessage(1)]);
    const messages = cache.getState().byConversation.c1!.messages;
    expect(messages.map((m) => m.messageId)).toEqual(['m2']);
    expect(messages[0]?.quotedMessage).toMatchObject({ quoteState: 'UNAVAILABLE', contentPreview: null });
  });

  it('reaches the quotes of a recalled message through its quote links, also across writes', () => {
    const { cache } = setUp();
    const quote = { messageId: 'm1', quoteState: 'AVAILABLE' as const, contentPreview: 'text 1' };
    cache.getState().seed('c1', [makeMessage(1), makeMessage(2, { quotedMessage: quote })], false);
    cache.getState().mergeDelta('c1', [makeMessage(3, { quotedMessage: quote })]);
    cache
      .getState()
      .mergeMessage('c1', makeMessage(1, { displayStatus: 'RECALLED', currentVersion: 2, displayPayload: null }));
    const quotes = cache.getState().byConversation.c1!.messages.map((m) => m.quotedMessage?.quoteState ?? null);
    expect(quotes).toEqual([null, 'RECALLED', 'RECALLED']);
  });

  it('gives every reset a new epoch and every invalidation a new generation', () => {
    const { cache } = setUp();
    const generation = cache.getState().getGeneration('c1');
    expect(cache.getState().invalidateReads('c1')).not.toBe(generation);
    const epoch = cache.getState().epoch;
    cache.getState().reset();
    expect(cache.getState().epoch).not.toBe(epoch);
    expect(cache.getState().getGeneration('c1')).toBe(cache.getState().epoch);
  });
});

describe('conversation access', () => {
  const denied = () => new ApiResponseError(43101, 'no', null, 403);

  it('evicts a conversation whose island is no longer listed', async () => {
    const { cache, access, islands, setSpaces } = setUp();
    await islands.getState().ensureGroups();
    cache.getState().seed('s1-g', range(1, 3), false);
    setSpaces([]);
    await expect(access.getState().readConversation('s1-g', () => Promise.reject(denied()))).rejects.toThrow();
    await flush(20);
    expect(access.getState().conversationAccess('s1-g')?.phase).toBe('terminal');
    expect(cache.getState().byConversation['s1-g']).toBeUndefined();
    await expect(access.getState().readConversation('s1-g', async () => 1)).rejects.toBeInstanceOf(
      ConversationReadPaused,
    );
  });

  it('retries a listed island up to three times, then errs', async () => {
    const { access, islands } = setUp();
    await islands.getState().ensureGroups();
    const fail = () => access.getState().readConversation('s1-g', () => Promise.reject(denied()));
    await expect(fail()).rejects.toThrow();
    await flush(20);
    for (let retry = 1; retry <= 3; retry += 1) {
      expect(access.getState().conversationAccess('s1-g')?.phase).toBe('retry-wait');
      access.getState().beginConversationAccessRetry('s1-g');
      access.getState().finishConversationAccessRetry('s1-g', false);
    }
    expect(access.getState().conversationAccess('s1-g')).toMatchObject({ phase: 'error', retries: 3 });
  });

  it('brings a terminal conversation back for a cold pull when its island is listed again', async () => {
    const { cache, access, islands, setSpaces } = setUp();
    await islands.getState().ensureGroups();
    setSpaces([]);
    await expect(access.getState().readConversation('s1-g', () => Promise.reject(denied()))).rejects.toThrow();
    await flush(20);
    setSpaces([makeCard('s1')]);
    cache.getState().seed('s1-g', range(1, 2), false);
    await islands.getState().refreshGroups();
    expect(access.getState().conversationAccess('s1-g')).toBeNull();
    expect(cache.getState().byConversation['s1-g']?.needsColdPull).toBe(true);
  });
});

describe('pending media', () => {
  const pending = (i: number) => ({ mediaId: `media-${i}`, state: 'pending', mediaRevision: 1 });
  const ready = (i: number): ImImage => ({
    mediaId: `media-${i}`,
    state: 'ready',
    mediaRevision: 1,
    url: `https://cdn.test/${i}`,
  });

  it('fetches in batches of 50 with at most 2 requests in flight, and marks missing ones unavailable', async () => {
    vi.useFakeTimers();
    const { cache, access } = setUp();
    cache.getState().seed(
      'c1',
      range(1, 120).map((m) => makeImageMessage(m.conversationSeq, pending(m.conversationSeq))),
      false,
    );
    const gates: ReturnType<typeof deferred<{ items: { messageId: string; image: ImImage }[] }>>[] = [];
    const fetchMessageMedia = vi.fn((_id: string, ids: string[]) => {
      const gate = deferred<{ items: { messageId: string; image: ImImage }[] }>();
      gates.push(gate);
      void ids;
      return gate.promise;
    });
    const media = createPendingMedia({ fetchMessageMedia, cache, access, clock: systemClock });
    media.refreshPendingMessageMedia('c1');
    await vi.advanceTimersByTimeAsync(300);
    expect(fetchMessageMedia).toHaveBeenCalledTimes(2);
    expect(fetchMessageMedia.mock.calls.map((call) => call[1].length)).toEqual([50, 50]);
    gates[0]!.resolve({
      items: fetchMessageMedia.mock.calls[0]![1].slice(1).map((id, i) => ({ messageId: id, image: ready(i + 2) })),
    });
    await flush(20);
    expect(fetchMessageMedia).toHaveBeenCalledTimes(3);
    expect(fetchMessageMedia.mock.calls[2]![1]).toHaveLength(20);
    const first = cache.getState().byConversation.c1!.messages[0]!;
    expect(messageImage(first)).toEqual({ mediaId: 'media-1', state: 'unavailable', mediaRevision: 1 });
    expect(messageImage(cache.getState().byConversation.c1!.messages[1]!)).toMatchObject({ state: 'ready' });
  });
});

describe('exact refetch', () => {
  it('turns the 51st pending refetch into a cold pull', async () => {
    const { cache, access } = setUp();
    cache.getState().seed('c1', range(1, 60), false);
    const refetch = createExactRefetch({
      fetchMessagesAround: () => Promise.reject(new Error('offline')),
      cache,
      access,
    });
    for (let seq = 1; seq <= 50; seq += 1) await refetch.refetchMessage('c1', `m${seq}`, seq);
    expect(refetch.getPendingMessageRefetches('c1').size).toBe(50);
    expect(cache.getState().byConversation.c1?.needsColdPull).toBe(false);
    await refetch.refetchMessage('c1', 'm51', 51);
    expect(refetch.getPendingMessageRefetches('c1').size).toBe(0);
    expect(cache.getState().byConversation.c1?.needsColdPull).toBe(true);
  });

  it('merges the refetched message and clears its entry', async () => {
    const { cache, access } = setUp();
    cache.getState().seed('c1', range(1, 3), false);
    const fetchMessagesAround = vi.fn(async () => ({
      items: [makeMessage(2, { currentVersion: 2, displayPayload: { text: 'edited' } })],
    }));
    const refetch = createExactRefetch({ fetchMessagesAround, cache, access });
    await refetch.refetchMessage('c1', 'm2', 2);
    expect(fetchMessagesAround).toHaveBeenCalledWith('c1', 2, 0);
    expect(cache.getState().byConversation.c1?.messages[1]?.displayPayload).toEqual({ text: 'edited' });
    expect(refetch.getPendingMessageRefetches('c1').size).toBe(0);
  });
});
