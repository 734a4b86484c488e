import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ImageCodec } from './image-codec.ts';
import { readImageDimensions } from './image-formats.ts';
import { createImageUploader } from './image-upload.ts';
import { createMessageImageUpload, createMessageVideoUpload, VIDEO_THUMBNAIL_WAIT_MS } from './message-media-upload.ts';
import type { StorageFetch } from './signed-upload.ts';
import { fakeJpeg, withJpegMetadata } from './test-support/exif-writer.ts';
import type { UploadApi } from './upload-api.ts';

const blob = (bytes: Uint8Array, type = 'image/jpeg') => new Blob([bytes as BlobPart], { type });

function fakeStorage() {
  const posted: Array<{ key: string; name: string; type: string; size: number }> = [];
  let serial = 0;
  const api: UploadApi = {
    async requestUploadSignature({ scene, fileName }) {
      serial += 1;
      return {
        host: 'https://store.test',
        objectKey: `${scene}/${serial}-${fileName}`,
        policy: 'p',
        signature: 's',
        accessKeyId: 'k',
      };
    },
  };
  const post: StorageFetch = async (_url, init) => {
    const file = init.body.get('file') as File;
    posted.push({ key: String(init.body.get('key')), name: file.name, type: file.type, size: file.size });
    return { ok: true, status: 200, statusText: 'OK', text: async () => '' };
  };
  return { api, post, posted };
}

const codec: ImageCodec = {
  async decode(file) {
    const dims = readImageDimensions(new Uint8Array(await file.arrayBuffer()));
    if (!dims) throw new Error('undecodable');
    return dims;
  },
  encodeJpeg: async (_image, { width, height }) => blob(fakeJpeg(width, height)),
};

describe('chat image upload', () => {
  const storage = fakeStorage();
  const upload = createMessageImageUpload(
    createImageUploader({
      api: storage.api,
      codec,
      post: storage.post,
      animatedBudget: () => ({ maxBytes: 1, maxPixels: 1 }),
    }),
  );

  it('sends the photo details without where it was taken', async () => {
    const photo = withJpegMetadata(fakeJpeg(40, 30, 10), { make: 'Lurq', gps: { lat: 52.5, lng: 13.4 } }, true);
    const result = await upload(blob(photo), 'photo.jpg', 'c1');
    expect(result).toMatchObject({ objectKey: expect.stringMatching(/^message_image\//), width: 40, height: 30 });
    expect(result.exif).toMatchObject({ make: 'Lurq' });
    expect(result.exif).not.toHaveProperty('gps');
  });

  it('refuses a prepared image over the cap as too large', async () => {
    const run = upload(blob(fakeJpeg(40, 30, 10)), 'photo.jpg', 'c1', { maxUploadBytes: 10 });
    await expect(run).rejects.toMatchObject({ code: 'TOO_LARGE' });
  });
});

describe('chat video upload', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function setup(thumbnail: () => Promise<Blob | null>) {
    const storage = fakeStorage();
    const generateThumbnail = vi.fn(thumbnail);
    const uploadThumbnail = vi.fn(async (_file: Blob, fileName: string) => ({
      url: `https://store.test/${fileName}`,
      objectKey: `thumbs/${fileName}`,
    }));
    const upload = createMessageVideoUpload({
      api: storage.api,
      post: storage.post,
      generateThumbnail,
      uploadThumbnail,
      setTimeout: (callback, ms) => setTimeout(callback, ms),
      clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    });
    return { upload, generateThumbnail, uploadThumbnail, posted: storage.posted };
  }
  const video = {
    file: blob(new Uint8Array(64), 'video/mp4'),
    fileName: 'clip.mp4',
    mimeType: 'video/mp4',
    width: 640,
    height: 360,
    durationMs: 0,
  };
  const target = { conversationId: 'c1', clientMessageId: 'cm1' };

  it('uploads the video and its first frame, keeping only positive sizes', async () => {
    const { upload, uploadThumbnail, posted } = setup(async () => blob(fakeJpeg(48, 27)));
    const result = await upload(video, target);
    expect(posted).toEqual([
      expect.objectContaining({ name: 'clip.mp4', type: 'video/mp4', key: expect.stringMatching(/^message_video\//) }),
    ]);
    expect(uploadThumbnail).toHaveBeenCalledWith(expect.any(Blob), 'video-thumbnail-cm1.jpg', 'c1', undefined);
    expect(result).toEqual({
      url: expect.any(String),
      objectKey: expect.any(String),
      thumbnailObjectKey: 'thumbs/video-thumbnail-cm1.jpg',
      thumbnailUrl: 'https://store.test/video-thumbnail-cm1.jpg',
      width: 640,
      height: 360,
    });
  });

  it('leaves out a thumbnail that takes longer than its wait, and draws a failed one again next time', async () => {
    const late = setup(() => new Promise<Blob | null>(() => undefined));
    const pending = late.upload(video, target);
    await vi.advanceTimersByTimeAsync(VIDEO_THUMBNAIL_WAIT_MS);
    expect(await pending).not.toHaveProperty('thumbnailObjectKey');

    const failing = setup(async () => null);
    await failing.upload(video, target);
    await failing.upload(video, target);
    expect(failing.generateThumbnail).toHaveBeenCalledTimes(2);
  });

  it('uses an uploaded thumbnail again for the same message and file only', async () => {
    const { upload, uploadThumbnail } = setup(async () => blob(fakeJpeg(48, 27)));
    await upload(video, target);
    await upload(video, target);
    expect(uploadThumbnail).toHaveBeenCalledTimes(1);
    await upload({ ...video, file: blob(new Uint8Array(65), 'video/mp4') }, target);
    await upload(video, { conversationId: 'c2', clientMessageId: 'cm1' });
    expect(uploadThumbnail).toHaveBeenCalledTimes(3);
  });
});
