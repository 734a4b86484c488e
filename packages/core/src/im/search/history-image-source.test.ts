import type { ImImage, ImMessage } from '@lurq/schemas';
import { describe, expect, it, vi } from 'vitest';
import { messageImage } from '../cache/images.ts';
import { createHistoryImageSource, HISTORY_IMAGE_TRIES } from './history-image-source.ts';

const image = (url: string, mediaId = 'media-1', mediaRevision = 1): ImImage =>
  ({ mediaId, mediaRevision, state: 'ready', url }) as ImImage;
const message = (img: ImImage): ImMessage => ({
  messageId: 'm1',
  conversationId: 'c',
  conversationSeq: 1,
  messageType: 'IMAGE',
  displayStatus: 'NORMAL',
  displayPayload: { image: img },
});
const ref = { mediaId: 'media-1', conversationId: 'c', messageId: 'm1' };

function setup(answer: () => Promise<{ items: { messageId: string; image: ImImage }[] }>) {
  const page = new Map([['m1', message(image('https://cdn/old.png'))]]);
  const fetchMessageMedia = vi.fn(answer);
  const source = createHistoryImageSource({
    fetchMessageMedia,
    shown: (id) => page.get(id) ?? null,
    replaceImage: (id, img) => page.set(id, { ...page.get(id)!, displayPayload: { image: img } }),
  });
  return { page, source, fetchMessageMedia };
}

describe('the history page’s picture refresh', () => {
  it('puts the fresh address into the page’s message, and stops after two tries', async () => {
    const { page, source, fetchMessageMedia } = setup(() =>
      Promise.resolve({ items: [{ messageId: 'm1', image: image('https://cdn/new.png', 'media-1', 2) }] }),
    );
    expect(await source.refresh(ref)).toBe(true);
    expect(messageImage(page.get('m1')!)).toMatchObject({ url: 'https://cdn/new.png' });
    expect(await source.refresh(ref)).toBe(true);
    expect(source.isRetryExhausted(ref)).toBe(true);
    expect(await source.refresh(ref)).toBe(false);
    expect(fetchMessageMedia).toHaveBeenCalledTimes(HISTORY_IMAGE_TRIES);
  });

  it.each([
    ['the call fails', () => Promise.reject(new Error('offline'))],
    ['the answer lacks the message', () => Promise.resolve({ items: [] })],
    [
      'the answer names another picture',
      () => Promise.resolve({ items: [{ messageId: 'm1', image: image('https://cdn/x.png', 'media-2') }] }),
    ],
  ])('changes nothing when %s, and the try counts', async (_name, answer) => {
    const { page, source } = setup(answer);
    expect(await source.refresh(ref)).toBe(false);
    expect(messageImage(page.get('m1')!)).toMatchObject({ url: 'https://cdn/old.png' });
    expect(source.isRetryExhausted(ref)).toBe(false);
    expect(await source.refresh(ref)).toBe(false);
    expect(source.isRetryExhausted(ref)).toBe(true);
  });

  it('gives up at once on a message that left the page', async () => {
    const { page, source, fetchMessageMedia } = setup(() => Promise.resolve({ items: [] }));
    page.delete('m1');
    expect(source.isRetryExhausted(ref)).toBe(true);
    expect(await source.refresh(ref)).toBe(false);
    expect(fetchMessageMedia).not.toHaveBeenCalled();
  });
});
