import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiResponseError } from '../../errors/api-response-error.ts';
import { createMemoryStorage } from '../../storage/key-value-storage.ts';
import { deferred, flush } from '../test-support/fake-http.ts';
import { createSendHarness, echo } from '../test-support/send-harness.ts';
import { createMemoryPendingFileStore } from './pending-files.ts';
import { pendingSendsKey } from './pending-sends-store.ts';
import { FLUSH_BEFORE_QUIT_DONE, FLUSH_BEFORE_QUIT_EVENT, startQuitFlush } from './quit-flush.ts';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const settle = () => vi.advanceTimersByTimeAsync(0);

describe('send engine ordering', () => {
  it('batches three texts typed within 1.5 s; a quoted fourth goes alone after them', async () => {
    const h = createSendHarness();
    h.engine.send('c1', 'one');
    await vi.advanceTimersByTimeAsync(1000);
    h.engine.send('c1', 'two');
    await vi.advanceTimersByTimeAsync(1000);
    h.engine.send('c1', 'three');
    h.engine.send('c1', 'four', { messageId: 'm9' });
    await settle();
    expect(h.texts()).toEqual([
      ['batch', 'one', 'two', 'three'],
      ['single', 'four'],
    ]);
    expect(h.requests[1]!.messages[0]!.quotedMessageId).toBe('m9');
    expect(h.pending.getState().byConversation).toEqual({});
    expect(h.cache.getState().byConversation.c1?.messages.map((m) => m.clientMessageId)).toEqual([
      'cm-1',
      'cm-2',
      'cm-3',
      'cm-4',
    ]);
  });

  it('sends a text typed before a sticker first', async () => {
    const h = createSendHarness();
    h.engine.send('c1', 'hello');
    h.engine.sendSticker('c1', { source: 'PRESET', memeId: 71 });
    await settle();
    expect(h.texts()).toEqual([
      ['batch', 'hello'],
      ['single', 'sticker'],
    ]);
  });

  it('waits for a batch in flight before the next send', async () => {
    const h = createSendHarness();
    const gate = deferred<void>();
    h.setReply(async (request) => {
      if (request.kind === 'batch') await gate.promise;
      return request.messages.map(echo);
    });
    h.engine.send('c1', 'first');
    await vi.advanceTimersByTimeAsync(1500);
    h.engine.sendRandomSticker('c1', 'dice');
    await settle();
    expect(h.requests).toHaveLength(1);
    gate.resolve();
    await settle();
    expect(h.texts()).toEqual([
      ['batch', 'first'],
      ['single', 'sticker'],
    ]);
  });

  it('sends a composed message with the waiting texts first in one batch, the quote on the caption', async () => {
    const h = createSendHarness();
    h.engine.send('c1', 'a');
    h.engine.send('c1', 'b');
    const image = { kind: 'image' as const, remote: { url: 'https://cdn.test/x', objectKey: 'x' } };
    h.engine.sendComposed('c1', 'caption', [{ ...image, clientMessageId: 'composer-id' }]);
    await settle();
    expect(h.texts()).toEqual([['batch', 'a', 'b', 'image', 'caption']]);
    // the composer's id for the picked image is the message's
    expect(h.requests[0]!.messages[2]!.clientMessageId).toBe('composer-id');

    const q = createSendHarness();
    q.engine.send('c1', 'a');
    q.engine.sendComposed('c1', 'caption', [image], { messageId: 'm1' });
    await settle();
    expect(q.texts()).toEqual([
      ['batch', 'a'],
      ['batch', 'image', 'caption'],
    ]);
    expect(q.requests[1]!.messages.map((m) => m.quotedMessageId ?? null)).toEqual([null, 'm1']);
  });
});

describe('send failures and retry', () => {
  it('marks a failed text retryable and resends it with the same client message id', async () => {
    const h = createSendHarness();
    h.setReply(async () => Promise.reject(new Error('network down')));
    const id = h.engine.send('c1', 'hi')!;
    await vi.advanceTimersByTimeAsync(1500);
    expect(h.pending.getState().find('c1', id)).toMatchObject({ status: 'failed', retryable: true });
    h.setReply(async (request) => request.messages.map(echo));
    h.engine.retry('c1', id);
    await settle();
    expect(h.requests.map((r) => r.messages[0]!.clientMessageId)).toEqual([id, id]);
    expect(h.pending.getState().find('c1', id)).toBeUndefined();
  });

  it('hides the retry of an item the island refused with 43101', async () => {
    const h = createSendHarness();
    h.setReply(async () => Promise.reject(new ApiResponseError(43101, 'unsupported', null, 200)));
    const id = h.engine.send('c1', 'hi')!;
    await vi.advanceTimersByTimeAsync(1500);
    expect(h.pending.getState().find('c1', id)).toMatchObject({ status: 'failed', retryable: false });
    h.engine.retry('c1', id);
    await settle();
    expect(h.requests).toHaveLength(1);
  });

  it('forgets the endpoint after an endpoint rejection', async () => {
    const h = createSendHarness();
    h.setReply(async () => Promise.reject(new ApiResponseError(400, 'unknown endpoint', null, 400)));
    h.engine.send('c1', 'hi');
    await vi.advanceTimersByTimeAsync(1500);
    expect(h.endpoints.invalidateEndpointId).toHaveBeenCalled();
  });

  it('drops a pending item as soon as its echo is in the cache', async () => {
    const h = createSendHarness();
    h.setReply(() => new Promise(() => undefined));
    const id = h.engine.send('c1', 'hi')!;
    await vi.advanceTimersByTimeAsync(1500);
    h.cache.getState().mergeDelta('c1', [
      {
        ...echo({
          kind: 'text',
          text: 'hi',
          clientMessageId: id,
          conversationId: 'c1',
          senderEndpointId: 'ep',
          senderParticipantId: 'p',
        }),
      },
    ]);
    expect(h.pending.getState().find('c1', id)).toBeUndefined();
  });
});

describe('kept sends', () => {
  it('keeps a failed send across a restart and offers it again; an in-flight one is resent once', async () => {
    const memory = createMemoryStorage();
    const first = createSendHarness({ memory });
    await first.pending.getState().hydrate('http://api.test', '100001');
    first.setReply(async () => Promise.reject(new Error('offline')));
    const failedId = first.engine.send('c1', 'lost?')!;
    await vi.advanceTimersByTimeAsync(1500);
    first.setReply(() => new Promise(() => undefined));
    const inFlightId = first.engine.send('c2', 'in flight')!;
    await vi.advanceTimersByTimeAsync(1500);
    await first.pending.persisted();
    expect(JSON.parse(memory.getItem(pendingSendsKey('http://api.test', '100001'))!)).toHaveLength(2);

    const second = createSendHarness({ memory });
    await second.engine.resumeAccount('http://api.test', '100001');
    await settle();
    expect(second.requests.map((r) => r.messages[0]!.clientMessageId)).toEqual([inFlightId]);
    expect(second.pending.getState().find('c1', failedId)).toMatchObject({ status: 'failed', text: 'lost?' });
  });

  it('keeps media only once uploaded and reads a damaged record as far as it goes', async () => {
    const memory = createMemoryStorage();
    const key = pendingSendsKey('http://api.test', '100001');
    memory.setItem(
      key,
      JSON.stringify([
        { kind: 'text', conversationId: 'c1', clientMessageId: 'a', createdAt: 1, state: 'failed', text: 'ok' },
        { kind: 'text', conversationId: 'c1', clientMessageId: 'b', createdAt: 2, state: 'failed' },
        'junk',
      ]),
    );
    const h = createSendHarness({ memory });
    await h.engine.resumeAccount('http://api.test', '100001');
    expect(h.pending.getState().byConversation.c1?.map((item) => item.clientMessageId)).toEqual(['a']);
  });
});

describe('kept recordings', () => {
  const api = 'http://api.test';
  const uploaded = { url: 'https://cdn.test/v.m4a', objectKey: 'message_audio/v.m4a' };

  it.each([
    ['a failed upload waits for Retry', () => Promise.reject(new Error('offline')), 'failed', 0],
    [
      'an upload cut off by the restart goes up again by itself',
      () => new Promise<never>(() => undefined),
      'sending',
      1,
    ],
  ])('%s with its recording after a restart', async (_case, firstUpload, expectedAfterRestart, automaticUploads) => {
    const memory = createMemoryStorage();
    const files = createMemoryPendingFileStore();
    const recording = new Blob(['aac-bytes'], { type: 'audio/mp4' });
    const first = createSendHarness({ memory, files, uploadVoice: vi.fn(firstUpload) });
    await first.pending.getState().hydrate(api, '100001');
    const id = first.engine.sendVoice('c1', { file: recording, durationMs: 2400 })!;
    await settle();
    await first.pending.persisted();
    expect(files.keys()).toHaveLength(1);

    const uploadVoice = vi.fn(async (file: Blob, _fileName: string) => {
      expect(await file.text()).toBe('aac-bytes');
      return uploaded;
    });
    const second = createSendHarness({ memory, files, uploadVoice });
    await second.engine.resumeAccount(api, '100001');
    await settle();
    expect(uploadVoice).toHaveBeenCalledTimes(automaticUploads);
    if (expectedAfterRestart === 'failed') {
      expect(second.pending.getState().find('c1', id)).toMatchObject({ status: 'failed', durationMs: 2400 });
      second.engine.retry('c1', id);
      await settle();
    }
    expect(uploadVoice).toHaveBeenCalledTimes(1);
    expect(uploadVoice.mock.calls[0]?.[1]).toBe(`${id}.m4a`);
    expect(second.requests[0]?.messages[0]).toMatchObject({
      kind: 'voice',
      clientMessageId: id,
      audio: { ...uploaded, durationMs: 2400 },
    });
    await second.pending.persisted();
    expect(files.keys()).toEqual([]);
  });

  it('drops a kept voice whose recording is gone', async () => {
    const memory = createMemoryStorage();
    const record = { kind: 'voice', conversationId: 'c1', clientMessageId: 'v', createdAt: 1, state: 'failed' };
    memory.setItem(pendingSendsKey(api, '100001'), JSON.stringify([{ ...record, durationMs: 900, keptFile: true }]));
    const h = createSendHarness({ memory, files: createMemoryPendingFileStore() });
    await h.engine.resumeAccount(api, '100001');
    expect(h.pending.getState().byConversation).toEqual({});
  });
});

describe('flush before quit', () => {
  it('sends three waiting texts as one batch, then answers with the token', async () => {
    const h = createSendHarness();
    const listeners = new Map<string, (payload: unknown) => void>();
    const invoked: Array<[string, unknown]> = [];
    startQuitFlush({
      bridge: {
        listen: (event, handler) => (listeners.set(event, handler), () => listeners.delete(event)),
        invoke: async (command, args) => void invoked.push([command, args]),
      },
      flush: () => h.engine.flushAll(),
    });
    h.engine.send('c1', 'one');
    h.engine.send('c1', 'two');
    h.engine.send('c1', 'three');
    listeners.get(FLUSH_BEFORE_QUIT_EVENT)!({ token: 'tok-1' });
    await flush(30);
    expect(h.texts()).toEqual([['batch', 'one', 'two', 'three']]);
    expect(invoked).toEqual([[FLUSH_BEFORE_QUIT_DONE, { token: 'tok-1' }]]);
    listeners.get(FLUSH_BEFORE_QUIT_EVENT)!({ nope: true });
    await flush(10);
    expect(invoked).toHaveLength(1);
  });
});
