import { ApiResponseError, ImageUploadError, type ComposedMedia } from '@lurq/core';
import { describe, expect, it, vi } from 'vitest';
import type { UploadedComposerMedia } from '../media/composer-media-types';
import { ComposerMediaUploadError } from '../media/media-policy';
import { submitComposer, type SubmitDeps } from './submit-composer';

const photo = (id: string): UploadedComposerMedia => ({
  clientMessageId: id,
  kind: 'image',
  remote: { url: `https://cdn.test/${id}.jpg`, objectKey: `${id}.jpg` },
  localUri: `blob:${id}`,
  width: 40,
  height: 30,
});

function deps(overrides: Partial<SubmitDeps> = {}) {
  const shown: string[] = [];
  const d: SubmitDeps = {
    requireIslandSend: vi.fn(() => true),
    islandErrorText: (error) => (error instanceof ApiResponseError && error.code === 43101 ? 'not here' : null),
    listed: () => true,
    send: vi.fn(() => 'cm-text'),
    sendComposed: vi.fn((_text: string, media: readonly ComposedMedia[]) => media.map((_, i) => `cm${i}`)),
    toast: (key) => shown.push(key),
    toastText: (text) => shown.push(text),
    ...overrides,
  };
  return { d, shown };
}

const withMedia = (run: () => Promise<UploadedComposerMedia[]>, kinds: ('image' | 'video')[] = ['image']) => ({
  kinds,
  ensureAllUploaded: run,
});

describe('sending from the composer', () => {
  it('sends a text alone through the engine, with the quote', async () => {
    const { d } = deps();
    const quote = { messageId: 'm1' };
    expect(await submitComposer({ text: '  hi  ', quote, media: null, looking: false }, d)).toBe('sent');
    expect(d.send).toHaveBeenCalledWith('hi', quote, { source: 'user', looking: false });
  });

  it('does nothing for blank text without media, and keeps the text when the engine refuses it', async () => {
    const { d } = deps({ send: vi.fn(() => null) });
    expect(await submitComposer({ text: ' \n ', media: null, looking: true }, d)).toBe('empty');
    expect(d.send).not.toHaveBeenCalled();
    expect(await submitComposer({ text: 'too long', media: null, looking: true }, d)).toBe('refused');
  });

  it('sends the uploads and the caption as one composed send, in the order shown', async () => {
    const { d } = deps();
    const result = await submitComposer(
      { text: 'look', media: withMedia(async () => [photo('b'), photo('a')]), looking: true },
      d,
    );
    expect(result).toBe('sent');
    expect(d.requireIslandSend).toHaveBeenCalledWith({ text: 'look', quote: false, media: [{ kind: 'image' }] });
    const [text, media] = vi.mocked(d.sendComposed).mock.calls[0]!;
    expect(text).toBe('look');
    expect(media.map((m) => [m.clientMessageId, m.remote.objectKey])).toEqual([
      ['b', 'b.jpg'],
      ['a', 'a.jpg'],
    ]);
  });

  it('uploads nothing when the island refuses the media kinds', async () => {
    const { d } = deps({ requireIslandSend: () => false });
    const ensure = vi.fn(async () => [photo('a')]);
    expect(await submitComposer({ text: '', media: withMedia(ensure, ['video']), looking: true }, d)).toBe('refused');
    expect(ensure).not.toHaveBeenCalled();
  });

  it.each([
    [
      'an island error',
      new ComposerMediaUploadError('image', undefined, new ApiResponseError(43101, 'x', null)),
      true,
      'not here',
    ],
    [
      'a failed video',
      new ComposerMediaUploadError('video', undefined, new Error('network')),
      true,
      'chat.videoUploadFailedBeforeSend',
    ],
    [
      'a too large photo on a listed island',
      new ComposerMediaUploadError('image', undefined, new ImageUploadError('TOO_LARGE', 'x')),
      true,
      'im.media.too_large',
    ],
    [
      'a 413 on a listed island',
      new ComposerMediaUploadError('image', undefined, new ApiResponseError(413, 'x', null, 413)),
      true,
      'im.media.too_large',
    ],
    [
      'a too large photo elsewhere',
      new ComposerMediaUploadError('image', undefined, new ImageUploadError('TOO_LARGE', 'x')),
      false,
      'chat.imageUploadFailedBeforeSend',
    ],
    [
      'media still being read',
      new ComposerMediaUploadError('image', 'Media is not ready'),
      true,
      'chat.imageUploadFailedBeforeSend',
    ],
  ])('shows the text for %s and sends nothing', async (_name, error, listed, expected) => {
    const { d, shown } = deps({ listed: () => listed });
    const result = await submitComposer(
      { text: 'look', media: withMedia(() => Promise.reject(error)), looking: true },
      d,
    );
    expect(result).toBe('failed');
    expect(shown).toEqual([expected]);
    expect(d.sendComposed).not.toHaveBeenCalled();
    expect(d.send).not.toHaveBeenCalled();
  });
});
