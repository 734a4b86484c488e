import { describe, expect, it, vi } from 'vitest';
import { concatBytes } from './bytes.ts';
import { parseJpegExifTags } from './exif-read.ts';
import type { ImageCodec } from './image-codec.ts';
import { readImageDimensions } from './image-formats.ts';
import { compressImageBeforeUpload } from './image-prepare.ts';
import { createImageUploader } from './image-upload.ts';
import { ImageUploadError } from './image-upload-error.ts';
import { stripLocationMetadata } from './metadata-strip.ts';
import { objectUrl, type StorageFetch } from './signed-upload.ts';
import { createImageUploadQueue } from './upload-queue.ts';
import { fakeJpeg, withJpegMetadata, buildExifTiff } from './test-support/exif-writer.ts';
import { flush } from '../im/test-support/fake-http.ts';

const gps = { lat: 52.5, lng: 13.4 };
const blob = (bytes: Uint8Array, type = 'image/jpeg') => new Blob([bytes as BlobPart], { type });

function fakeCodec() {
  const encodes: Array<{ width: number; height: number; quality: number }> = [];
  const codec: ImageCodec = {
    async decode(file) {
      const dims = readImageDimensions(new Uint8Array(await file.arrayBuffer()));
      if (!dims) throw new Error('undecodable');
      return { width: dims.width, height: dims.height };
    },
    async encodeJpeg(_image, { width, height, quality }) {
      encodes.push({ width, height, quality });
      return blob(fakeJpeg(width, height));
    },
  };
  return { codec, encodes };
}

function png(width: number, height: number, chunks: Array<[string, Uint8Array]>, size = 0): Uint8Array {
  const chunk = (type: string, data: Uint8Array) => {
    const out = new Uint8Array(12 + data.length);
    new DataView(out.buffer).setUint32(0, data.length);
    out.set(
      Uint8Array.from(type, (c) => c.charCodeAt(0)),
      4,
    );
    out.set(data, 8);
    return out;
  };
  const ihdr = new Uint8Array(13);
  new DataView(ihdr.buffer).setUint32(0, width);
  new DataView(ihdr.buffer).setUint32(4, height);
  return concatBytes([
    new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    ...chunks.map(([type, data]) => chunk(type, data)),
    chunk('IDAT', new Uint8Array(size)),
    chunk('IEND', new Uint8Array()),
  ]);
}

describe('location stripping', () => {
  it('empties the GPS directory of a JPEG and blanks XMP that names a place, keeping the rest', () => {
    const source = withJpegMetadata(fakeJpeg(80, 60), { orientation: 6, make: 'Lurq', gps }, true);
    expect(parseJpegExifTags(source)?.gpsLatitude).toBeDefined();
    const result = stripLocationMetadata(source);
    expect(result).toMatchObject({ changed: true, carriedLocation: true });
    expect(result.bytes.length).toBe(source.length);
    const tags = parseJpegExifTags(result.bytes);
    expect(tags).toMatchObject({ orientation: 6, make: 'Lurq' });
    expect(tags?.gpsLatitude).toBeUndefined();
    expect(new TextDecoder().decode(result.bytes)).not.toMatch(/GPSLatitude|GPSLongitude/);
  });

  it('leaves a JPEG without a location as it is', () => {
    const source = withJpegMetadata(fakeJpeg(80, 60), { orientation: 1 });
    expect(stripLocationMetadata(source)).toEqual({ bytes: source, changed: false, carriedLocation: false });
  });

  it('drops the eXIf chunk of a PNG', () => {
    const source = png(10, 10, [['eXIf', buildExifTiff({ gps })]]);
    const result = stripLocationMetadata(source);
    expect(result.carriedLocation).toBe(true);
    expect(new TextDecoder().decode(result.bytes)).not.toContain('eXIf');
    expect(readImageDimensions(result.bytes)).toEqual({ width: 10, height: 10, orientation: 1 });
  });

  it('drops EXIF and XMP chunks of a WebP and clears their flags', () => {
    const chunk = (type: string, data: Uint8Array) => {
      const out = new Uint8Array(8 + data.length + (data.length % 2));
      out.set(Uint8Array.from(type, (c) => c.charCodeAt(0)));
      new DataView(out.buffer).setUint32(4, data.length, true);
      out.set(data, 8);
      return out;
    };
    const vp8x = new Uint8Array(10);
    vp8x[0] = 0x0c | 0x02;
    const body = concatBytes([
      Uint8Array.from('WEBP', (c) => c.charCodeAt(0)),
      chunk('VP8X', vp8x),
      chunk('ANIM', new Uint8Array(6)),
      chunk('EXIF', buildExifTiff({ gps })),
      chunk('XMP ', new Uint8Array(4)),
    ]);
    const head = new Uint8Array(8);
    head.set(Uint8Array.from('RIFF', (c) => c.charCodeAt(0)));
    new DataView(head.buffer).setUint32(4, body.length, true);
    const result = stripLocationMetadata(concatBytes([head, body]));
    const text = new TextDecoder().decode(result.bytes);
    expect(text).not.toMatch(/EXIF|XMP /);
    expect(result.bytes[20]).toBe(0x02);
    expect(new DataView(result.bytes.buffer).getUint32(4, true)).toBe(result.bytes.length - 8);
  });

  it('throws on a JPEG it cannot walk (the caller re-encodes)', () => {
    const broken = withJpegMetadata(fakeJpeg(80, 60), { gps }).subarray(0, 30);
    expect(() => stripLocationMetadata(broken)).toThrow();
  });
});

describe('preparing an image', () => {
  const prepare = async (bytes: Uint8Array, name: string, type = 'image/jpeg', options = {}) => {
    const { codec, encodes } = fakeCodec();
    const result = await compressImageBeforeUpload(
      { file: blob(bytes, type), fileName: name, mimeType: type },
      options,
      codec,
    );
    return { result, encodes };
  };

  it.each([
    [
      '4000 x 3000 of 3 MB scales to the pixel budget at 0.88',
      fakeJpeg(4000, 3000, 3_000_000),
      'big.jpeg',
      { width: 1154, height: 865, quality: 0.88, fileName: 'big.jpg' },
    ],
    [
      'a 900 x 900 PNG of 500 KB is re-encoded at 0.72',
      png(900, 900, [], 500_000),
      'shot.png',
      { width: 900, height: 900, quality: 0.72, fileName: 'shot.jpg' },
    ],
    [
      'a turned JPEG is drawn upright with swapped sides',
      withJpegMetadata(fakeJpeg(800, 600, 1000), { orientation: 6 }),
      'p.jpg',
      { width: 600, height: 800, quality: 0.92 },
    ],
  ])('%s', async (_name, bytes, name, expected) => {
    const type = name.endsWith('.png') ? 'image/png' : 'image/jpeg';
    const { result, encodes } = await prepare(bytes, name, type);
    expect(result).toMatchObject({ reencoded: true, mimeType: 'image/jpeg', ...expected });
    expect(encodes).toHaveLength(1);
  });

  it('sends a small JPEG unchanged except for its location', async () => {
    const source = withJpegMetadata(fakeJpeg(800, 600, 150_000), { orientation: 1, gps }, true);
    const { result, encodes } = await prepare(source, 'small.jpg');
    expect(encodes).toHaveLength(0);
    expect(result).toMatchObject({ reencoded: false, width: 800, height: 600, fileName: 'small.jpg' });
    const sent = new Uint8Array(await result.file.arrayBuffer());
    expect(Buffer.compare(sent, stripLocationMetadata(source).bytes)).toBe(0);
    expect(parseJpegExifTags(sent)?.gpsLatitude).toBeUndefined();
  });

  it('re-encodes a small file it cannot strip instead of sending the original', async () => {
    const source = withJpegMetadata(fakeJpeg(80, 60, 100), { gps });
    const damaged = concatBytes([source.subarray(0, 4), new Uint8Array([0xff, 0xff]), source.subarray(6)]);
    const { codec } = fakeCodec();
    const failing: ImageCodec = { ...codec, decode: () => Promise.reject(new Error('undecodable')) };
    await expect(
      compressImageBeforeUpload({ file: blob(damaged), fileName: 'x.jpg' }, {}, failing),
    ).rejects.toMatchObject({
      code: 'TRANSCODE_FAILED',
    });
  });

  it('passes an animated GIF within the budget and turns one over it into a still image', async () => {
    const xmp = concatBytes([
      new Uint8Array([0x21, 0xff, 0x0b]),
      Uint8Array.from('XMP DataXMP', (c) => c.charCodeAt(0)),
      new Uint8Array([11]),
      Uint8Array.from('GPSLatitude', (c) => c.charCodeAt(0)),
      new Uint8Array([0]),
    ]);
    const gif = () =>
      concatBytes([
        Uint8Array.from('GIF89a', (c) => c.charCodeAt(0)),
        new Uint8Array([10, 0, 10, 0, 0, 0, 0]),
        xmp,
        new Uint8Array([0x2c, 0, 0, 0, 0, 10, 0, 10, 0, 0, 2, 1, 0, 0]),
        new Uint8Array([0x3b]),
      ]);
    const small = await prepare(gif(), 'a.png', 'image/gif', { preserveAnimation: true });
    expect(small.result).toMatchObject({
      mimeType: 'image/gif',
      fileName: 'a.gif',
      animationDropped: false,
      reencoded: false,
    });
    expect(new TextDecoder().decode(await small.result.file.arrayBuffer())).not.toContain('XMP');
    const big = await prepare(gif(), 'a.gif', 'image/gif', {
      preserveAnimation: true,
      animatedBudget: { maxBytes: 5, maxPixels: 4_000_000 },
    });
    expect(big.result).toMatchObject({ animationDropped: true, reencoded: true, mimeType: 'image/jpeg' });
  });

  it('crops to the aspect-ratio range at 0.92', async () => {
    const { result } = await prepare(fakeJpeg(900, 300, 10), 'wide.jpg', 'image/jpeg', {
      aspectRatioRange: { min: 0.5, max: 2 },
    });
    expect(result).toMatchObject({ width: 600, height: 300, quality: 0.92 });
  });
});

describe('uploading', () => {
  const signature = {
    host: 'https://store.test///',
    objectKey: '//chat/a.jpg',
    policy: 'p',
    signature: 's',
    accessKeyId: 'k',
  };
  const make = (data: unknown, post: StorageFetch) =>
    createImageUploader({
      api: {
        async requestUploadSignature() {
          const { uploadSignatureResponseSchema } = await import('@lurq/schemas');
          const parsed = uploadSignatureResponseSchema.safeParse(data);
          if (!parsed.success) throw new Error('Upload signature response is missing required fields.');
          return parsed.data;
        },
      },
      codec: fakeCodec().codec,
      post,
      animatedBudget: () => ({ maxBytes: 1, maxPixels: 1 }),
    });
  const ok: StorageFetch = async () => ({ ok: true, status: 200, statusText: 'OK', text: async () => '' });
  const file = blob(fakeJpeg(10, 10, 10));

  it('joins host and key with exactly one slash, or takes the signed URL', async () => {
    const result = await make(signature, ok).uploadImageFile({ scene: 'message_image', file, fileName: 'a.jpg' });
    expect(result.url).toBe('https://store.test/chat/a.jpg');
    expect(objectUrl({ ...signature, signUrl: 'https://cdn.test/x' })).toBe('https://cdn.test/x');
  });

  it.each([
    ['a signature without a policy', { ...signature, policy: undefined }, ok, 'SIGNATURE_FAILED', /Upload signature/],
    [
      'a storage answer of 403',
      signature,
      (async () => ({ ok: false, status: 403, statusText: 'Forbidden', text: async () => 'denied' })) as StorageFetch,
      'UPLOAD_FAILED',
      /403 Forbidden - denied/,
    ],
    ['an empty scene', signature, ok, 'INVALID_INPUT', /scene is required/],
  ])('fails for %s', async (name, data, post, code, message) => {
    const uploader = make(data, post);
    const run = uploader.uploadImageFile({
      scene: name === 'an empty scene' ? ' ' : 'message_image',
      file,
      fileName: 'a.jpg',
    });
    await expect(run).rejects.toBeInstanceOf(ImageUploadError);
    await expect(run).rejects.toMatchObject({ code, message: expect.stringMatching(message) });
  });

  it('posts the form fields in order without credentials', async () => {
    const post = vi.fn(ok);
    await make(signature, post).uploadImageFile({ scene: 'message_image', file, fileName: 'a.jpg' });
    const [, init] = post.mock.calls[0]!;
    expect(init.credentials).toBe('omit');
    expect([...init.body.keys()]).toEqual([
      'key',
      'policy',
      'OSSAccessKeyId',
      'signature',
      'success_action_status',
      'file',
    ]);
  });
});

describe('upload queue', () => {
  it('uploads two at a time and keeps a failed one until retried', async () => {
    const file = blob(fakeJpeg(10, 10));
    const gates: Array<{ resolve: () => void; reject: () => void }> = [];
    const uploader = vi.fn(
      () =>
        new Promise<never>((resolve, reject) =>
          gates.push({ resolve: () => resolve({} as never), reject: () => reject(new Error('x')) }),
        ),
    );
    const queue = createImageUploadQueue({ uploader, concurrency: 2 });
    queue
      .getState()
      .enqueue(Array.from({ length: 5 }, (_, i) => ({ scene: 'message_image', file, fileName: `${i}.jpg` })));
    expect(uploader).toHaveBeenCalledTimes(2);
    gates[0]!.reject();
    await flush();
    expect(uploader).toHaveBeenCalledTimes(3);
    const failed = queue.getState().tasks.find((task) => task.status === 'failed')!;
    expect(failed.error?.code).toBe('UNKNOWN');
    queue.getState().retry(failed.taskId);
    expect(queue.getState().tasks.find((task) => task.taskId === failed.taskId)?.status).toBe('queued');
  });
});
