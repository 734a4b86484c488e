import type { ImMessage } from '@lurq/schemas';
import { describe, expect, it } from 'vitest';
import { ValidationError } from '../../errors/validation-error.ts';
import { createFakeHttp } from '../../im/test-support/fake-http.ts';
import { createArchiveApi } from './archive-api.ts';
import { archiveContent, buildArchiveRows, mergeArchiveMessages } from './archive-rows.ts';

const message = (seq: number, extra: Partial<ImMessage> = {}): ImMessage => ({
  messageId: `m${seq}`,
  conversationId: 'conv-group-1001',
  conversationSeq: seq,
  senderParticipantId: 'p-theo',
  messageType: 'TEXT',
  displayStatus: 'NORMAL',
  displayPayload: { text: `text ${seq}` },
  serverReceivedAt: '2026-03-01T10:00:00Z',
  ...extra,
});

const allowed = (url: string) => url.startsWith('https://media.lurq.test/');

describe('what an archived message shows', () => {
  it.each([
    ['a text', message(1), { kind: 'text', text: 'text 1' }],
    ['a recalled text', message(1, { displayStatus: 'RECALLED' }), { kind: 'recalled' }],
    ['a text without text', message(1, { displayPayload: {} }), { kind: 'unsupported' }],
    [
      'a picture from our media host',
      message(1, { messageType: 'IMAGE', displayPayload: { image: { url: 'https://media.lurq.test/a.png' } } }),
      { kind: 'image', url: 'https://media.lurq.test/a.png' },
    ],
    [
      'a picture from elsewhere',
      message(1, { messageType: 'IMAGE', displayPayload: { image: { url: 'http://evil.test/a.png' } } }),
      { kind: 'unsupported' },
    ],
    ['a voice message', message(1, { messageType: 'VOICE', displayPayload: {} }), { kind: 'unsupported' }],
    ['a card', message(1, { messageType: 'CARD', displayPayload: { fallbackText: 'x' } }), { kind: 'unsupported' }],
  ])('%s', (_, input, expected) => {
    expect(archiveContent(input, allowed)).toEqual(expected);
  });
});

describe('the archive rows', () => {
  const people = {
    myParticipantId: 'p-mira',
    participants: [
      { participantId: 'p-mira', participantType: 'USER', displayName: 'Mira' },
      { participantId: 'p-theo', participantType: 'USER', displayName: 'Theo' },
    ],
  };

  it('puts a day header before the first message of each day and names the sender', () => {
    const rows = buildArchiveRows(
      [
        message(1, { serverReceivedAt: '2026-03-01T10:00:00Z' }),
        message(2, { serverReceivedAt: '2026-03-01T10:05:00Z', senderParticipantId: 'p-mira' }),
        message(3, { serverReceivedAt: '2026-03-03T10:00:00Z', senderParticipantId: 'p-gone' }),
        message(4, { serverReceivedAt: '2026-03-03T10:01:00Z', displayStatus: 'DELETED' }),
        message(5, {
          messageType: 'SYSTEM_EVENT',
          displayPayload: { event: 'member_left', text: 'Theo left' },
          serverReceivedAt: '2026-03-03T11:00:00Z',
        }),
      ],
      people,
      allowed,
    );
    expect(
      rows.map((row) =>
        row.kind === 'day' ? 'day' : row.kind === 'system' ? row.text : [row.seq, row.mine, row.senderName],
      ),
    ).toEqual(['day', [1, false, 'Theo'], [2, true, 'Mira'], 'day', [3, false, ''], 'Theo left']);
  });
});

describe('merging reads of the archive', () => {
  it('orders by sequence and keeps the later copy of a message read twice', () => {
    const merged = mergeArchiveMessages(
      [message(3), message(4)],
      [message(1), message(4, { displayStatus: 'RECALLED' }), message(2)],
    );
    expect(merged.map((m) => [m.conversationSeq, m.displayStatus])).toEqual([
      [1, 'NORMAL'],
      [2, 'NORMAL'],
      [3, 'NORMAL'],
      [4, 'RECALLED'],
    ]);
  });
});

describe('the archive calls', () => {
  const page = { items: [message(7)], nextCursor: '7', hasMore: true };

  it.each([
    [
      'the newest page',
      (api: ReturnType<typeof createArchiveApi>) => api.fetchMessages('10/01'),
      'GET /api/friend/archive/10%2F01/messages',
      { limit: 30 },
    ],
    [
      'an older page',
      (api: ReturnType<typeof createArchiveApi>) => api.fetchMessages('1001', { beforeSeq: 40 }),
      'GET /api/friend/archive/1001/messages',
      { limit: 30, beforeSeq: 40 },
    ],
    [
      'a search',
      (api: ReturnType<typeof createArchiveApi>) => api.searchMessages('1001', { keyword: 'book' }),
      'GET /api/friend/archive/1001/messages/search',
      { keyword: 'book', limit: 20 },
    ],
  ])('%s asks the right path and sizes', async (_, act, target, query) => {
    const { http, calls } = createFakeHttp(() => page);
    await act(createArchiveApi(http));
    expect(`${calls[0]!.method} ${calls[0]!.path}`).toBe(target);
    expect(calls[0]!.options.query).toEqual(query);
  });

  it('reads the window around a hit and refuses a malformed reply', async () => {
    const { http, calls } = createFakeHttp((call) =>
      call.path.endsWith('/around')
        ? { items: [message(7)], hasMoreBefore: true, hasMoreAfter: false }
        : { items: 'x' },
    );
    const api = createArchiveApi(http);
    await expect(api.fetchMessagesAround('1001', 7)).resolves.toMatchObject({ hasMoreBefore: true });
    expect(calls[0]!.options.query).toEqual({ aroundSeq: 7, limit: 15 });
    await expect(api.fetchMessages('1001')).rejects.toBeInstanceOf(ValidationError);
  });
});
