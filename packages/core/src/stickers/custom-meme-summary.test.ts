import { describe, expect, it } from 'vitest';
import type { CustomMemeBatchResult } from './custom-meme-batch.ts';
import { customMemeBatchSummaryMessage } from './custom-meme-summary.ts';

const t = (key: string, values?: Record<string, string | number>) =>
  values ? `${key} ${JSON.stringify(values)}` : key;
const tp = (key: string, count: number, values?: Record<string, string | number>) => t(`${key}#${count}`, values);
const result = (r: Partial<CustomMemeBatchResult>): CustomMemeBatchResult => ({
  added: 0,
  duplicates: 0,
  failed: 0,
  unprocessed: 0,
  aborted: false,
  failures: {},
  ...r,
});

describe('the summary after adding custom stickers', () => {
  it.each<[string, Partial<CustomMemeBatchResult>, string | null, number | undefined]>([
    ['one added', { added: 1 }, 'chat.customMemeAddSucceeded', undefined],
    ['three added', { added: 3 }, 'chat.customMemeBatchSucceeded#3 {"count":3}', undefined],
    ['only duplicates', { duplicates: 2 }, 'chat.customMemeBatchDuplicate#2 {"count":2}', undefined],
    [
      'added and duplicates',
      { added: 2, duplicates: 1 },
      'chat.customMemeBatchSucceeded#2 {"count":2}\nchat.customMemeBatchDuplicate#1 {"count":1}',
      undefined,
    ],
    [
      'a single picture that failed: its reason alone',
      { failed: 1, failures: { 'chat.customMemeAddFailed': 1 } },
      'chat.customMemeAddFailed',
      6000,
    ],
    [
      'the desktop with 3 picks',
      { failed: 1, unprocessed: 2, failures: { 'chat.customMemeAddFailed': 1 } },
      [
        'chat.customMemeBatchResult#3 {"count":3,"succeeded":0}',
        'chat.customMemeBatchFailureReason#1 {"count":1,"reason":"chat.customMemeAddFailed"}',
        'chat.customMemeBatchUnprocessed#2 {"count":2}',
      ].join('\n'),
      6000,
    ],
    ['an island refusal: no summary', { failed: 1, islandErrorKey: 'island.unsupported' }, null, undefined],
  ])('%s', (_, partial, text, durationMs) => {
    const summary = customMemeBatchSummaryMessage(result(partial), { t, tp });
    expect(summary?.text ?? null).toBe(text);
    if (summary) expect(summary.durationMs).toBe(durationMs);
  });
});
