import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { createKeyValueStorage, createMemoryStorage } from '../storage/key-value-storage.ts';
import { configureNaiveTimestampOffset } from '../time/server-timestamp.ts';
import { createClientMessageId, RandomSourceUnavailableError } from './client-ids.ts';
import { createEndpointRegistry, IM_ENDPOINT_KEY, isEndpointRejectedError } from './endpoint-registry.ts';
import { createImApi } from './im-api.ts';
import { formatMessageTime, parseServerTimestampMs, shouldShowTimeDivider } from './message-time.ts';
import { looksLikeMarkdown, isPlainEnterToSend } from './message-text.ts';
import { createMessageSendHttpClient, MessageSendTimeoutError } from './send-timeout.ts';
import { createFakeHttp, createTestContext, deferred, flush } from './test-support/fake-http.ts';

afterEach(() => {
  configureNaiveTimestampOffset('Z');
  vi.useRealTimers();
});

describe('server time', () => {
  it.each([
    ['naive minutes read as UTC', 'Z', '2026-03-01T08:30', Date.UTC(2026, 2, 1, 8, 30)],
    ['an explicit zone is kept', 'Z', '2026-03-01T08:30:00+02:00', Date.UTC(2026, 2, 1, 6, 30)],
    ['the cn zone for naive texts', '+08:00', '2026-03-01T08:30:00', Date.UTC(2026, 2, 1, 0, 30)],
    ['a number is seconds', 'Z', 1_700_000_000, 1_700_000_000_000],
    ['empty is not a number', 'Z', '', Number.NaN],
  ] as const)('%s', (_name, offset, input, expected) => {
    configureNaiveTimestampOffset(offset);
    expect(parseServerTimestampMs(input)).toBe(expected);
  });

  it.each([
    [null, '2026-01-01T10:00:00Z', true],
    ['2026-01-01T10:00:00Z', '2026-01-01T10:05:00Z', false],
    ['2026-01-01T10:00:00Z', '2026-01-01T10:05:00.001Z', true],
  ])('time divider between %s and %s: %s', (previous, current, expected) => {
    expect(shouldShowTimeDivider(previous, current)).toBe(expected);
  });

  const now = new Date(2026, 4, 14, 12, 0).getTime(); // a Thursday
  it.each([
    ['same day', new Date(2026, 4, 14, 9, 5), 'en-US', '09:05'],
    ['yesterday', new Date(2026, 4, 13, 23, 59), 'en-US', 'Yesterday 23:59'],
    ['yesterday in Korean', new Date(2026, 4, 13, 8, 0), 'ko-KR', '어제 08:00'],
    ['three days back', new Date(2026, 4, 11, 8, 0), 'en-US', 'Monday 08:00'],
    ['earlier this year', new Date(2026, 0, 3, 8, 0), 'en-US', 'Jan 3 08:00'],
    ['another year', new Date(2025, 11, 31, 8, 0), 'en-US', 'Dec 31, 2025 08:00'],
  ])('formats %s', (_name, time, locale, expected) => {
    expect(formatMessageTime(time.getTime(), now, locale)).toBe(expected);
  });
});

describe('text helpers', () => {
  it.each([
    [{ key: 'Enter' }, true],
    [{ key: 'Enter', shiftKey: true }, false],
    [{ key: 'Enter', isComposing: true }, false],
    [{ key: 'Enter', keyCode: 229 }, false],
    [{ key: 'Enter', ctrlKey: true }, false],
    [{ key: 'Enter', altKey: true }, false],
    [{ key: 'Enter', metaKey: true }, false],
    [{ key: 'a' }, false],
  ])('send on %o: %s', (event, expected) => {
    expect(isPlainEnterToSend(event)).toBe(expected);
  });

  it.each([
    ['# Title', true],
    ['- item', true],
    ['see [the site](https://x.test)', true],
    ['a **bold** word', true],
    ['| a | b |\n|---|---|', true],
    ['just a sentence - with a dash', false],
    ['   ', false],
  ])('markdown %j: %s', (text, expected) => {
    expect(looksLikeMarkdown(text)).toBe(expected);
  });
});

describe('client message ids', () => {
  it('is a lower-case version-4 UUID from the system source', () => {
    expect(createClientMessageId()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });

  it('refuses to make one without a cryptographic source', () => {
    expect(() => createClientMessageId({})).toThrow(RandomSourceUnavailableError);
  });
});

describe('endpoint registry', () => {
  function setUp() {
    const memory = createMemoryStorage();
    const { context, state } = createTestContext();
    const upsert = vi.fn(async () => ({ endpointId: `ep-${upsert.mock.calls.length}` }));
    const registry = createEndpointRegistry({
      context,
      storage: createKeyValueStorage(() => memory),
      upsertEndpoint: upsert,
      platformVersion: '1.11.1',
    });
    return { registry, upsert, memory, state };
  }

  it('registers once for concurrent callers and keeps the record', async () => {
    const { registry, upsert, memory } = setUp();
    const [a, b] = await Promise.all([registry.ensureEndpointId(), registry.ensureEndpointId()]);
    expect(a).toBe('ep-1');
    expect(b).toBe('ep-1');
    expect(upsert).toHaveBeenCalledTimes(1);
    expect(upsert.mock.calls[0]).toEqual([
      { clientType: 'WEB', installId: expect.stringMatching(/^app-/), deviceFingerprint: 'web-1.11.1' },
    ]);
    expect(JSON.parse(memory.getItem(IM_ENDPOINT_KEY)!)).toMatchObject({ userNo: '100001', endpointId: 'ep-1' });
  });

  it('uses a stored record of the same user and ignores another user', async () => {
    const first = setUp();
    await first.registry.ensureEndpointId();
    first.state.userNo = '100002';
    expect(first.registry.peekEndpointId()).toBeNull();
    expect(await first.registry.ensureEndpointId()).toBe('ep-2');
  });

  it('fails when the account changes during the registration', async () => {
    const { registry, upsert, state } = setUp();
    const gate = deferred<{ endpointId: string }>();
    upsert.mockImplementationOnce(() => gate.promise);
    const pending = registry.ensureEndpointId();
    await flush(20);
    state.userNo = '100009';
    gate.resolve({ endpointId: 'late' });
    await expect(pending).rejects.toThrow('endpoint registry: account or environment changed');
  });

  it.each([
    [new ApiResponseError(400, 'Unknown ENDPOINT', null, 400), true],
    [new ApiResponseError(10, 'endpoint', null, 400), true],
    [new ApiResponseError(400, 'bad body', null, 400), false],
    [new Error('endpoint'), false],
  ])('endpoint rejection %#', (error, expected) => {
    expect(isEndpointRejectedError(error)).toBe(expected);
  });
});

describe('IM API', () => {
  const record = (id: string, clientMessageId?: string) => ({
    messageId: id,
    conversationId: 'c1',
    conversationSeq: 1,
    messageType: 'TEXT',
    ...(clientMessageId ? { clientMessageId } : {}),
  });
  const identity = (clientMessageId: string) => ({
    conversationId: 'c1',
    senderEndpointId: 'ep',
    senderParticipantId: 'p',
    clientMessageId,
  });

  it('maps a batch answered without client ids back by position and sends the group header', async () => {
    const { http, calls } = createFakeHttp(() => [record('m1'), record('m2', 'kept')]);
    const api = createImApi(http);
    const answer = await api.sendBatchMessages(
      [
        { ...identity('a'), kind: 'text', text: 'one' },
        { ...identity('b'), kind: 'text', text: 'two', quotedMessageId: 'q' },
      ],
      { groupContext: 'G1:2:1' },
    );
    expect(answer.map((m) => m.clientMessageId)).toEqual(['a', 'kept']);
    expect(calls[0]!.options.headers).toEqual({ 'X-Lurq-Group-Context': 'G1:2:1' });
    expect((calls[0]!.options.body as { messages: unknown[] }).messages[1]).toEqual({
      ...identity('b'),
      messageType: 'TEXT',
      payloadSchema: 'text.v1',
      payload: { text: 'two' },
      quotedMessageId: 'q',
    });
  });

  it('turns a batch-pull result that does not parse into an ERROR for its conversation', async () => {
    const { http } = createFakeHttp(() => ({
      results: [
        { conversationId: 'ok', status: 'OK', items: [record('m1')], hasMore: false },
        { conversationId: 'bad', status: 'OK', items: [{ nope: true }] },
        { status: 'OK' },
      ],
    }));
    const answer = await createImApi(http).batchPullMessages({ items: [{ conversationId: 'ok' }], limit: 15 });
    expect(answer.results.map((r) => [r.conversationId, r.status])).toEqual([
      ['ok', 'OK'],
      ['bad', 'ERROR'],
    ]);
  });
});

describe('send timeout', () => {
  it('fails after 30 s, and at once on returning to the foreground past the deadline', async () => {
    vi.useFakeTimers();
    const foreground = new Set<() => void>();
    const { http } = createFakeHttp(() => new Promise(() => undefined));
    const client = createMessageSendHttpClient(http, {
      subscribeForeground: (listener) => (foreground.add(listener), () => foreground.delete(listener)),
    });
    const first = client.post('/api/im/messages/send', { body: {} });
    const firstResult = expect(first).rejects.toBeInstanceOf(MessageSendTimeoutError);
    await vi.advanceTimersByTimeAsync(30_000);
    await firstResult;

    const second = client.post('/api/im/messages/sendBatch', { body: {} });
    const secondResult = expect(second).rejects.toThrow('Message send timed out');
    // a suspended page: the clock moves on without the timer firing
    vi.setSystemTime(Date.now() + 31_000);
    for (const listener of [...foreground]) listener();
    await secondResult;
    expect(foreground.size).toBe(0);
  });

  it('passes other calls through untouched', async () => {
    vi.useFakeTimers();
    const { http } = createFakeHttp(() => 'ok');
    const client = createMessageSendHttpClient(http);
    await expect(client.post('/api/im/messages/batch-pull', {})).resolves.toBe('ok');
  });
});
