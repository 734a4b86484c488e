import type { OutgoingImage } from '@lurq/core';
import { describe, expect, it, vi } from 'vitest';
import { createComposerMedia } from './composer-media-store';
import type { ComposerMediaDeps, PickedAsset, PickedSelection, VideoPreparation } from './composer-media-types';
import { ComposerMediaUploadError, type ComposerMediaMode } from './media-policy';

const MIB = 1024 * 1024;

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

const image = (name: string, width = 40, height = 30): PickedAsset => ({
  kind: 'image',
  file: new Blob([name], { type: 'image/jpeg' }),
  fileName: name,
  mimeType: 'image/jpeg',
  width,
  height,
});
const video = (name: string, bytes = 1000): PickedAsset => ({
  kind: 'video',
  file: { size: bytes, type: 'video/mp4', name } as unknown as Blob,
  fileName: name,
  mimeType: 'video/mp4',
  width: 640,
  height: 360,
  durationMs: 3000,
});
const picked = (asset: PickedAsset, load?: () => Promise<PickedAsset>): PickedSelection => ({
  kind: asset.kind,
  size: asset.file.size,
  load: load ?? (async () => asset),
  dispose: vi.fn(),
});

function setup(options: { mode?: ComposerMediaMode; can?: (c: string) => boolean; prepare?: VideoPreparation } = {}) {
  let serial = 0;
  const toasts: string[] = [];
  const signals: AbortSignal[] = [];
  const imageUploads: Array<{ name: string; cap?: number; gate: ReturnType<typeof deferred<OutgoingImage>> }> = [];
  const deps: ComposerMediaDeps = {
    conversationId: 'c1',
    mode: () => options.mode ?? 'total',
    can: options.can ?? (() => true),
    imageByteCap: () => 10_485_760,
    videoPrepareEnabled: () => options.prepare !== undefined,
    newId: () => `cm${(serial += 1)}`,
    now: () => 1000,
    uploadImage: (_file, name, _id, { maxUploadBytes, signal }) => {
      const gate = deferred<OutgoingImage>();
      if (signal) signals.push(signal);
      imageUploads.push({ name, ...(maxUploadBytes ? { cap: maxUploadBytes } : {}), gate });
      return gate.promise;
    },
    uploadVideo: vi.fn(async (asset) => ({ url: `https://cdn.test/${asset.fileName}`, objectKey: asset.fileName })),
    prepareVideo: vi.fn(async (file: Blob) => options.prepare ?? { outcome: 'unavailable' as const, file }),
    objectUrl: () => `blob:${(serial += 1)}`,
    revokeUrl: vi.fn(),
    thumbnail: async () => null,
    toast: (key) => toasts.push(key),
  };
  const media = createComposerMedia(deps);
  const state = () => media.store.getState().items;
  const finish = (index: number, size?: { width: number; height: number }) =>
    imageUploads[index]!.gate.resolve({
      url: `https://cdn.test/${imageUploads[index]!.name}`,
      objectKey: imageUploads[index]!.name,
      ...size,
    });
  return { media, deps, state, toasts, signals, imageUploads, finish };
}

describe('attachment limits', () => {
  it('fills the total mode with 8 photos and a video, and refuses a tenth item', async () => {
    const { media, state, toasts } = setup();
    media.addSelections([...Array.from({ length: 8 }, (_, i) => picked(image(`p${i}.jpg`))), picked(video('v.mp4'))]);
    await flush();
    expect(state()).toHaveLength(9);
    media.addSelections([picked(image('p9.jpg'))]);
    media.addAssets([image('pasted.png')]);
    expect(state()).toHaveLength(9);
    expect(toasts).toEqual(['chat.attachmentLimitReached', 'chat.attachmentLimitReached']);
  });

  it('allows 9 photos and 1 video in split mode, and refuses a second video', async () => {
    const { media, state, toasts } = setup({ mode: 'split' });
    media.addAssets(Array.from({ length: 9 }, (_, i) => image(`p${i}.jpg`)));
    media.addSelections([picked(video('a.mp4')), picked(video('b.mp4'))]);
    await flush();
    expect(state().map((item) => item.kind)).toEqual([...Array(9).fill('image'), 'video']);
    expect(toasts).toEqual(['chat.attachmentLimitReachedSplit']);
  });

  it('refuses a 60 MiB video before any upload, whether the picker knew its size or not', async () => {
    const { media, state, toasts, deps } = setup();
    media.addSelections([picked(video('big.mp4', 60 * MIB))]);
    const unknownSize = video('big2.mp4', 60 * MIB);
    media.addSelections([{ kind: 'video', load: async () => unknownSize }]);
    await flush();
    expect(state()).toEqual([]);
    expect(toasts).toEqual(['chat.videoTooLarge', 'chat.videoTooLarge']);
    expect(deps.uploadVideo).not.toHaveBeenCalled();
  });

  it('admits a read pick only if a slot of its kind is still free', async () => {
    const { media, state, toasts } = setup({ mode: 'split' });
    media.addAssets([video('first.mp4')]);
    // the picker called it a photo; read, it is a video, and the one video slot is taken
    media.addSelections([{ kind: 'image', load: async () => video('second.mp4') }]);
    expect(state()).toHaveLength(2);
    await flush();
    expect(state().map((item) => item.kind)).toEqual(['video']);
    expect(toasts).toEqual(['chat.attachmentLimitReachedSplit']);
  });
});

describe('reading and uploading', () => {
  it('shows a photo within the pixel budget, uploads it at once under the cap, and takes the upload size', async () => {
    const { media, state, imageUploads, finish } = setup();
    media.addAssets([image('big.jpg', 4000, 3000)]);
    expect(state()[0]).toMatchObject({ status: 'uploading', width: 1154, height: 865 });
    expect(imageUploads[0]).toMatchObject({ name: 'big.jpg', cap: 10_485_760 });
    finish(0, { width: 1150, height: 860 });
    await flush();
    expect(state()[0]).toMatchObject({ status: 'ready', width: 1150, height: 860 });
  });

  it('fails a photo at once without the image capability', async () => {
    const { media, state, imageUploads } = setup({ can: (c) => c !== 'image' });
    media.addAssets([image('a.jpg')]);
    await flush();
    expect(imageUploads).toEqual([]);
    expect(state()[0]?.status).toBe('failed');
  });

  it('marks a pick it cannot read, refuses to send it, and reads it again on retry', async () => {
    const { media, state } = setup();
    let attempts = 0;
    media.addSelections([
      {
        kind: 'image',
        load: async (progress) => {
          attempts += 1;
          progress(0.5);
          if (attempts === 1) throw new Error('gone');
          return image('a.jpg');
        },
      },
    ]);
    await flush();
    expect(state()[0]).toMatchObject({ status: 'readFailed' });
    await expect(media.ensureAllUploaded()).rejects.toMatchObject({ kind: 'image', message: 'Media is not ready' });
    media.retry(state()[0]!.id);
    await flush();
    expect(state()[0]).toMatchObject({ status: 'uploading', progress: 1 });
  });

  it('shows a deterministic preparation failure once and never tries it again', async () => {
    const { media, state, toasts, deps } = setup({ prepare: { outcome: 'failed', code: 'estimated_too_large' } });
    media.addAssets([video('v.mp4')]);
    await flush();
    expect(state()[0]).toMatchObject({ status: 'failed', failCode: 'estimated_too_large' });
    media.retry(state()[0]!.id);
    await expect(media.ensureAllUploaded()).rejects.toMatchObject({ kind: 'video' });
    await flush();
    expect(deps.prepareVideo).toHaveBeenCalledTimes(1);
    expect(toasts).toEqual(['chat.videoTranscodeTooLarge']);
  });
});

describe('before the send', () => {
  it('uploads a failed photo again and hands everything over in the order shown', async () => {
    const { media, state, finish, imageUploads } = setup();
    media.addAssets([image('a.jpg'), video('v.mp4'), image('b.jpg')]);
    imageUploads[0]!.gate.reject(new Error('network'));
    finish(1);
    await flush();
    expect(state()[0]?.status).toBe('failed');
    const [a, v, b] = state().map((item) => item.id);
    media.reorder([b!, a!, v!]);
    const sending = media.ensureAllUploaded();
    await flush();
    expect(imageUploads).toHaveLength(3);
    finish(2);
    const uploaded = await sending;
    expect(uploaded.map((item) => [item.clientMessageId, item.kind, item.remote.objectKey])).toEqual([
      [b, 'image', 'b.jpg'],
      [a, 'image', 'a.jpg'],
      [v, 'video', 'v.mp4'],
    ]);
  });

  it('fails with the upload error and keeps the media when a photo fails again', async () => {
    const { media, state, imageUploads } = setup();
    media.addAssets([image('a.jpg')]);
    imageUploads[0]!.gate.reject(new Error('network'));
    await flush();
    const sending = media.ensureAllUploaded();
    await flush();
    imageUploads[1]!.gate.reject(new Error('network again'));
    const error = await sending.catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ComposerMediaUploadError);
    expect(error).toMatchObject({ kind: 'image', message: 'Composer image upload failed before send.' });
    expect(state()).toHaveLength(1);
  });

  it('fails when an item is removed while it waits', async () => {
    const { media, state, finish } = setup();
    media.addAssets([image('a.jpg'), image('b.jpg')]);
    const sending = media.ensureAllUploaded();
    media.remove(state()[1]!.id);
    finish(0);
    await expect(sending).rejects.toMatchObject({ message: 'Attachments changed while preparing send' });
  });

  it('leaving stops the uploads, except those a send is waiting on, which still go out', async () => {
    const idle = setup();
    idle.media.addAssets([image('a.jpg')]);
    idle.media.dispose();
    expect(idle.signals[0]!.aborted).toBe(true);

    const { media, signals, finish } = setup();
    media.addAssets([image('a.jpg')]);
    const sending = media.ensureAllUploaded();
    media.dispose();
    expect(signals[0]!.aborted).toBe(false);
    finish(0);
    expect((await sending).map((item) => item.remote.objectKey)).toEqual(['a.jpg']);
  });
});
