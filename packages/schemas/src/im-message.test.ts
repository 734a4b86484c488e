import { describe, expect, it } from 'vitest';
import { imImageSchema } from './im-media.ts';
import { imMessageSchema, imMessageTimestampSchema, imQuotedMessageSchema } from './im-message.ts';

describe('imMessageTimestampSchema', () => {
  it.each([
    [1700000000, '2023-11-14T22:13:20.000Z'],
    [1700000000.5, '2023-11-14T22:13:20.500Z'],
    ['2024-01-02T03:04:05', '2024-01-02T03:04:05'],
  ])('reads %j as %s', (input, expected) => {
    expect(imMessageTimestampSchema.parse(input)).toBe(expected);
  });

  it.each([[1e20], [-1e20]])('rejects %j as an invalid epoch', (input) => {
    const result = imMessageTimestampSchema.safeParse(input);
    expect(result.success).toBe(false);
    expect(result.error?.issues[0]?.message).toBe('Invalid epoch timestamp');
  });

  it('normalises message timestamps given in seconds', () => {
    const message = imMessageSchema.parse({
      messageId: 'm1',
      conversationId: 'c1',
      conversationSeq: 1,
      messageType: 'text.v1',
      serverReceivedAt: 0,
    });
    expect(message.serverReceivedAt).toBe('1970-01-01T00:00:00.000Z');
  });
});

describe('imImageSchema', () => {
  it.each([
    ['plain', { url: ' https://x/a.png ', width: 10 }, { url: 'https://x/a.png', width: 10 }],
    [
      'pending without url',
      { mediaId: 'm', state: 'pending', mediaRevision: 2 },
      { mediaId: 'm', state: 'pending', mediaRevision: 2 },
    ],
    [
      'pending drops its url',
      { mediaId: 'm', state: 'pending', mediaRevision: 2, url: 'https://x/old.png' },
      { mediaId: 'm', state: 'pending', mediaRevision: 2 },
    ],
    ['unknown state reads as unavailable', { mediaId: 'm', state: 'broken' }, { mediaId: 'm', state: 'unavailable' }],
    [
      'ready keeps its url',
      { mediaId: 'm', state: 'ready', mediaRevision: 0, url: 'https://x/a.png' },
      { mediaId: 'm', state: 'ready', mediaRevision: 0, url: 'https://x/a.png' },
    ],
  ])('accepts %s', (_name, input, expected) => {
    expect(imImageSchema.parse(input)).toEqual(expected);
  });

  it.each([
    ['ready without url', { mediaId: 'm', state: 'ready', mediaRevision: 1 }, 'Ready images require a URL'],
    ['no state and no url', { objectKey: 'k' }, 'Ready images require a URL'],
    [
      'pending without revision',
      { mediaId: 'm', state: 'pending' },
      'Stateful images require media identity and revision',
    ],
    ['state without media id', { state: 'unavailable' }, 'Stateful images require media identity and revision'],
    ['zero width', { url: 'https://x', width: 0 }, undefined],
  ])('rejects %s', (_name, input, message) => {
    const result = imImageSchema.safeParse(input);
    expect(result.success).toBe(false);
    if (message) expect(result.error?.issues.map((i) => i.message)).toContain(message);
  });
});

describe('imQuotedMessageSchema', () => {
  const base = { messageId: 'q1', quoteState: 'AVAILABLE' };

  it.each([
    ['broken stateful image', { image: { mediaId: 'm', state: 'ready' } }, { image: null }],
    ['state without media id', { image: { state: 'unavailable' } }, { image: null }],
    ['malformed video', { video: { url: '' } }, { video: null }],
    ['malformed share preview', { shareCardPreview: { text: 3 } }, { shareCardPreview: undefined }],
    [
      'numeric text duration',
      { video: { url: 'https://v', durationMs: '1500' } },
      { video: { url: 'https://v', durationMs: 1500 } },
    ],
  ])('keeps the quote with a %s', (_name, extra, expected) => {
    expect(imQuotedMessageSchema.parse({ ...base, ...extra })).toMatchObject(expected);
  });

  it('fails on a plain image that is invalid', () => {
    expect(imQuotedMessageSchema.safeParse({ ...base, image: { width: 3 } }).success).toBe(false);
  });
});
