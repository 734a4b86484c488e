import { describe, expect, it } from 'vitest';
import { animatedOverLimitText } from '../../media/media-platform.ts';
import { createChatImageSource } from '../cache/chat-image-source.ts';
import { createMessageCacheStore } from '../cache/message-cache-store.ts';
import type { PendingMedia } from '../cache/pending-media.ts';
import { makeImageMessage } from '../test-support/messages.ts';
import { createMessageFoldStore, estimateExceedsFold, fnv1a } from './message-folding.ts';

describe('long-message folding', () => {
  it.each([
    ['25 short lines at 22 px stay', 'x\n'.repeat(24) + 'x', 300, false],
    ['26 lines pass 550 px', 'x\n'.repeat(25) + 'x', 300, true],
    ['wide characters count twice', '字'.repeat(19 * 26), 300, true],
    ['the same text in a wider column stays', '字'.repeat(19 * 26), 600, false],
  ])('%s', (_name, text, width, folded) => {
    expect(estimateExceedsFold(text, width)).toBe(folded);
  });

  it('keeps the first decision for a key and hashes with 32-bit FNV-1a', () => {
    expect(fnv1a('a')).toBe(0xe40c292c);
    const folds = createMessageFoldStore();
    expect(folds.getState().shouldFold('m1', 'x\n'.repeat(30), 300, 1)).toBe(true);
    expect(folds.getState().decisions.size).toBe(1);
    folds.getState().shouldFold('m1', 'x\n'.repeat(30), 300, 1);
    expect(folds.getState().decisions.size).toBe(1);
  });
});

describe('over-limit note for animated images', () => {
  const translate = (key: string, values: Record<string, unknown>) => `${key}:${String(values.count)}`;
  it.each([
    ['the catalogue for one', null, 1, 'media.animatedOverLimit:1'],
    ['the catalogue for several', null, 3, 'media.animatedOverLimitMultiple:3'],
    [
      'the setting by locale',
      { animatedImageUploadConfig: { overLimitToastMultiple: { 'ko-KR': '{count}개' } } },
      2,
      '2개',
    ],
  ])('%s', (_name, settings, count, expected) => {
    expect(animatedOverLimitText(settings, count, 'ko-KR', translate)).toBe(expected);
  });
});

describe('chat image source', () => {
  it('shows a just-sent file from disk while ready, and nothing for a hidden message', () => {
    const cache = createMessageCacheStore();
    const image = { mediaId: 'md', state: 'ready', mediaRevision: 2, url: 'https://cdn.test/a.jpg' };
    cache.getState().seed('c1', [makeImageMessage(1, image)], false);
    const source = createChatImageSource({ cache, pendingMedia: {} as PendingMedia });
    const ref = { mediaId: 'md', conversationId: 'c1', messageId: 'm1', uri: 'blob:local', local: true };
    expect(source.current(ref)).toMatchObject({ state: 'ready', uri: 'blob:local', revision: 2 });
    expect(source.current({ ...ref, local: false })).toMatchObject({ uri: 'https://cdn.test/a.jpg' });
    cache.getState().setMessagesHidden('c1', ['m1'], true);
    expect(source.current(ref)).toMatchObject({ state: 'unavailable', uri: '' });
  });
});
