import { createInlineEmojiCatalog, type PendingSend } from '@lurq/core';
import type { ImMessage, ImParticipantItem } from '@lurq/schemas';
import { describe, expect, it } from 'vitest';
import { buildChatRows, createChatRowBuilder, type ChatRowInput } from './build-chat-rows';
import { computeBubbleSize } from './bubble-size';
import type { ChatRow, MessageRow } from './chat-row-types';
import { chatRowSizeBucket } from './size-bucket';

const T0 = Date.UTC(2026, 4, 14, 9, 0);
const participants: ImParticipantItem[] = [
  { participantId: 'p-me', participantType: 'USER', displayName: 'Mira', personNo: '100001' },
  { participantId: 'p-theo', participantType: 'USER', displayName: 'Theo', personNo: '100002' },
  { participantId: 'p-ai', participantType: 'AI_AGENT', displayName: 'Octo' },
  { participantId: 'p-sys', participantType: 'SYSTEM' },
];
const emoji = createInlineEmojiCatalog(
  ['smile', 'heart', 'party', 'star'].map((id) => ({
    id,
    label: id,
    aliases: [],
    renderType: 'image' as const,
    assetUrl: `https://cdn.lurq.test/${id}.png`,
  })),
);

function message(seq: number, overrides: Partial<ImMessage> = {}): ImMessage {
  const text = typeof overrides.displayPayload?.text === 'string' ? overrides.displayPayload.text : `text ${seq}`;
  return {
    messageId: `m${seq}`,
    conversationId: 'c1',
    conversationSeq: seq,
    messageType: 'TEXT',
    displayStatus: 'NORMAL',
    displayPayload: { text },
    displayTextPreview: text,
    senderParticipantId: 'p-theo',
    serverReceivedAt: new Date(T0 + seq * 1000).toISOString(),
    ...overrides,
  };
}

function input(overrides: Partial<ChatRowInput> = {}): ChatRowInput {
  return {
    messages: [],
    pending: [],
    participants,
    myParticipantId: 'p-me',
    myUserNo: '100001',
    now: T0 + 3_600_000,
    locale: 'en-US',
    t: (key, values) => (values ? `${key} ${JSON.stringify(values)}` : key),
    emoji,
    localMedia: {},
    reeditableMessageIds: new Set(),
    playOnceMessageIds: new Set(),
    ...overrides,
  };
}

const kinds = (rows: ChatRow[]) => rows.map((row) => `${row.kind}:${row.id}`);
const at = (ms: number) => new Date(T0 + ms).toISOString();

describe('time dividers', () => {
  it.each([
    ['five minutes apart share one', 300_000, ['divider:div-m1', 'message:m1', 'message:m2']],
    ['five minutes and 1 ms apart get two', 300_001, ['divider:div-m1', 'message:m1', 'divider:div-m2', 'message:m2']],
  ])('%s', (_name, gap, expected) => {
    const rows = buildChatRows(
      input({ messages: [message(1, { serverReceivedAt: at(0) }), message(2, { serverReceivedAt: at(gap) })] }),
    );
    expect(kinds(rows)).toEqual(expected);
  });

  it('lets a message with an unreadable time neither get nor move a divider', () => {
    const rows = buildChatRows(
      input({
        messages: [
          message(1, { serverReceivedAt: at(0) }),
          message(2, { serverReceivedAt: 'not a time' }),
          message(3, { serverReceivedAt: at(200_000) }),
        ],
      }),
    );
    expect(kinds(rows)).toEqual(['divider:div-m1', 'message:m1', 'message:m2', 'message:m3']);
  });

  it('dates a pending item by its creation time', () => {
    const pending: PendingSend = {
      kind: 'text',
      conversationId: 'c1',
      clientMessageId: 'cm-9',
      createdAt: T0 + 600_000,
      status: 'sending',
      fromUser: true,
      text: 'on my way',
    };
    const rows = buildChatRows(input({ messages: [message(1, { serverReceivedAt: at(0) })], pending: [pending] }));
    expect(kinds(rows)).toEqual(['divider:div-m1', 'message:m1', 'divider:div-cm-9', 'message:cm-9']);
  });
});

describe('which messages get a row', () => {
  it.each([
    ['an AI "[skip]" with spaces gets none', 'p-ai', '  [skip] ', []],
    ['a user "[skip]" gets one', 'p-theo', '[skip]', ['message:m1']],
  ])('%s', (_name, sender, text, expected) => {
    const rows = buildChatRows(
      input({ messages: [message(1, { senderParticipantId: sender, displayPayload: { text } })] }),
    );
    expect(kinds(rows).filter((k) => !k.startsWith('divider'))).toEqual(expected);
  });

  it('leaves system events out and turns recalls and system senders into system lines', () => {
    const rows = buildChatRows(
      input({
        messages: [
          message(1, { messageType: 'SYSTEM_EVENT' }),
          message(2, { displayStatus: 'RECALLED', senderParticipantId: 'p-me' }),
          message(3, { displayStatus: 'RECALLED' }),
          message(4, { senderParticipantId: 'p-sys', displayPayload: { text: 'Juno joined' } }),
        ],
        reeditableMessageIds: new Set(['m2']),
      }),
    ).filter((row) => row.kind !== 'divider');
    expect(rows).toMatchObject([
      { kind: 'system', id: 'm2', text: 'chat.recalledByMe', reedit: true },
      { kind: 'system', id: 'm3', text: 'chat.recalledByOther {"name":"Theo"}' },
      { kind: 'system', id: 'm4', text: 'Juno joined' },
    ]);
  });

  it('offers the re-edit link only while the recalled text is re-editable', () => {
    const recalled = message(2, { displayStatus: 'RECALLED', senderParticipantId: 'p-me' });
    const build = createChatRowBuilder();
    const inside = build(input({ messages: [recalled], reeditableMessageIds: new Set(['m2']) }));
    const after = build(input({ messages: [recalled], reeditableMessageIds: new Set() }));
    expect(inside.find((row) => row.id === 'm2')).toMatchObject({ reedit: true });
    expect(after.find((row) => row.id === 'm2')).not.toHaveProperty('reedit');
  });

  it('names senders and marks roles', () => {
    const rows = buildChatRows(
      input({
        messages: [
          message(1, { senderParticipantId: 'p-me' }),
          message(2, { senderParticipantId: 'p-ai' }),
          message(3, { senderParticipantId: 'p-gone' }),
        ],
      }),
    ).filter((row): row is MessageRow => row.kind === 'message');
    expect(rows.map((row) => [row.role, row.name])).toEqual([
      ['me', undefined],
      ['ai', 'Octo'],
      ['them', 'chat.memberFallback'],
    ]);
  });
});

describe('pending items', () => {
  const pending = (clientMessageId: string): PendingSend => ({
    kind: 'text',
    conversationId: 'c1',
    clientMessageId,
    createdAt: T0 + 5000,
    status: 'sending',
    fromUser: true,
    text: 'hello',
  });

  it('does not show an item twice once its client message id came back', () => {
    const rows = buildChatRows(
      input({
        messages: [message(1), message(2, { senderParticipantId: 'p-me', clientMessageId: 'cm-1' })],
        pending: [pending('cm-1'), pending('cm-2')],
      }),
    );
    expect(kinds(rows).filter((k) => k.startsWith('message'))).toEqual(['message:m1', 'message:m2', 'message:cm-2']);
  });

  it('shows a failed item with retry unless the island refused it', () => {
    const rows = buildChatRows(
      input({
        pending: [
          { ...pending('cm-1'), status: 'failed' },
          { ...pending('cm-2'), status: 'failed', retryable: false },
        ],
      }),
    ).filter((row): row is MessageRow => row.kind === 'message');
    expect(rows.map((row) => [row.failed, row.retryable])).toEqual([
      [true, true],
      [true, false],
    ]);
  });
});

describe('standalone emoji', () => {
  it.each([
    ['three tokens become large images', '[smile][heart] [party]', 3],
    ['four tokens stay a text bubble', '[smile][heart][party][star]', undefined],
    ['an unknown token stays a text bubble', '[smile][nope]', undefined],
  ])('%s', (_name, text, count) => {
    const [row] = buildChatRows(input({ messages: [message(1, { displayPayload: { text } })] })).filter(
      (r): r is MessageRow => r.kind === 'message',
    );
    expect(row!.standaloneEmoji?.length).toBe(count);
  });
});

describe('row memory', () => {
  it('keeps unchanged rows when a message arrives', () => {
    const build = createChatRowBuilder();
    const first = [message(1), message(2)];
    const base = input();
    const before = build({ ...base, messages: first });
    const after = build({ ...base, messages: [...first, message(3)] });
    expect(after.find((row) => row.id === 'm1')).toBe(before.find((row) => row.id === 'm1'));
    expect(after.find((row) => row.id === 'm3')).toBeDefined();
  });

  // a later build carries on from an earlier one; whatever changed, it must draw what a fresh build draws
  const history = [
    message(1, { serverReceivedAt: at(0) }),
    message(2, { serverReceivedAt: at(1_000), senderParticipantId: 'p-me', clientMessageId: 'c2' }),
    message(3, { serverReceivedAt: at(400_000) }),
    message(4, { serverReceivedAt: at(401_000), senderParticipantId: 'p-ai' }),
    message(5, { serverReceivedAt: at(900_000) }),
  ];
  const sending = (clientMessageId: string, createdAt: number): PendingSend =>
    ({
      clientMessageId,
      conversationId: 'c1',
      text: 'on its way',
      createdAt,
      state: 'sending',
    }) as unknown as PendingSend;
  it.each<[string, Partial<ChatRowInput>]>([
    ['a pushed message close in time', { messages: [...history, message(6, { serverReceivedAt: at(901_000) })] }],
    ['a pushed message after a pause', { messages: [...history, message(6, { serverReceivedAt: at(2_000_000) })] }],
    ['an older page put in front', { messages: [message(0, { serverReceivedAt: at(-500_000) }), ...history] }],
    [
      'a message in the middle edited',
      { messages: history.map((m) => (m.messageId === 'm3' ? { ...m, displayPayload: { text: 'edited' } } : m)) },
    ],
    [
      'a message in the middle recalled',
      { messages: history.map((m) => (m.messageId === 'm2' ? { ...m, displayStatus: 'RECALLED' } : m)) },
    ],
    ['the newest message gone', { messages: history.slice(0, -1) }],
    ['a message gone that opened a divider', { messages: history.filter((m) => m.messageId !== 'm3') }],
    ['nothing left', { messages: [] }],
    [
      'a participant renamed',
      {
        messages: history,
        participants: participants.map((p) => (p.participantId === 'p-theo' ? { ...p, displayName: 'Teddy' } : p)),
      },
    ],
    ['the next day', { messages: history, now: T0 + 86_400_000 * 2 }],
    ['another language', { messages: history, locale: 'ko-KR' }],
    [
      'a pending send and a returned one',
      { messages: history, pending: [sending('c2', T0 + 950_000), sending('c9', T0 + 960_000)] },
    ],
  ])('draws the same rows as a fresh build after %s', (_name, change) => {
    // one set of inputs, so only what the case changes differs between the builds
    const base = input();
    const build = createChatRowBuilder();
    build({ ...base, messages: history, pending: [sending('c7', T0 + 950_000)] });
    const carried = build({ ...base, ...change });
    expect(carried).toEqual(buildChatRows({ ...base, ...change }));
  });

  it('draws a message added to the same list in place', () => {
    const base = input();
    const build = createChatRowBuilder();
    const list = [...history];
    build({ ...base, messages: list });
    list.push(message(6, { serverReceivedAt: at(2_000_000) }));
    expect(build({ ...base, messages: list })).toEqual(buildChatRows({ ...base, messages: list }));
  });

  it('keeps rows of older messages when a newer one changes', () => {
    const base = input();
    const build = createChatRowBuilder();
    const before = build({ ...base, messages: history });
    const edited = history.map((m) => (m.messageId === 'm4' ? { ...m, displayPayload: { text: 'edited' } } : m));
    const after = build({ ...base, messages: edited });
    expect(after.find((row) => row.id === 'm3')).toBe(before.find((row) => row.id === 'm3'));
    expect(after.find((row) => row.id === 'm4')).not.toBe(before.find((row) => row.id === 'm4'));
  });
});

describe('image bubble size', () => {
  it.each([
    [4000, 100, { width: 200, height: 72 }],
    [100, 4000, { width: 72, height: 280 }],
    [0, 0, { width: 160, height: 160 }],
    [null, 300, { width: 160, height: 160 }],
    [400, 300, { width: 200, height: 150 }],
  ])('%s x %s', (width, height, expected) => {
    expect(computeBubbleSize(width, height)).toEqual(expected);
  });
});

describe('size buckets', () => {
  const row = (overrides: Partial<ImMessage>, extra: Partial<ChatRowInput> = {}) =>
    buildChatRows(input({ messages: [message(1, overrides)], ...extra })).find(
      (r): r is MessageRow => r.kind === 'message',
    )!;

  it.each([
    ['a short text of mine', { senderParticipantId: 'p-me', displayPayload: { text: 'hi' } }, 'txt-1'],
    ['a short text with a sender name', { displayPayload: { text: 'hi' } }, 'txt-2'],
    ['42 CJK characters', { senderParticipantId: 'p-me', displayPayload: { text: '好'.repeat(42) } }, 'txt-5'],
    ['a very long text', { senderParticipantId: 'p-me', displayPayload: { text: 'a'.repeat(400) } }, 'txt-xl'],
    [
      'a text with reactions',
      {
        senderParticipantId: 'p-me',
        reactions: [{ reactionTypeId: 'heart', count: 1, participants: [] }],
        displayPayload: { text: 'hi' },
      },
      'txt-2-r',
    ],
    [
      'a tall image',
      {
        messageType: 'IMAGE',
        displayPayload: { image: { url: 'https://cdn.lurq.test/a.png', width: 100, height: 200 } },
      },
      'img-tall',
    ],
    [
      'a wide image with two reaction kinds',
      {
        messageType: 'IMAGE',
        displayPayload: { image: { url: 'https://cdn.lurq.test/a.png', width: 300, height: 200 } },
        reactions: [
          { reactionTypeId: 'heart', count: 1, participants: [] },
          { reactionTypeId: 'party', count: 2, participants: [] },
        ],
      },
      'img-wide-r2',
    ],
  ])('%s', (_name, overrides, bucket) => {
    expect(chatRowSizeBucket(row(overrides))).toBe(bucket);
  });

  it('classes dividers and system lines', () => {
    const rows = buildChatRows(input({ messages: [message(1, { displayStatus: 'RECALLED' })] }));
    expect(rows.map((r) => chatRowSizeBucket(r))).toEqual(['divider', 'system']);
  });
});
