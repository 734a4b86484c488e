// Runs inside the shell's web view: makes image fixtures with the page's canvas, prepares them with the
// messaging core's image preparation and the canvas codec, and reports what came out.
import {
  compressImageBeforeUpload,
  createCanvasCodec,
  parseJpegExifTags,
  readImageDimensions,
  stripLocationMetadata,
} from '@lurq/core';
import { withJpegMetadata } from '../../packages/core/src/media/test-support/exif-writer.ts';

const codec = createCanvasCodec();
const gps = { lat: 52.52, lng: 13.405 };

async function canvasImage(
  width: number,
  height: number,
  paint: (context: OffscreenCanvasRenderingContext2D) => void,
  type: string,
  quality?: number,
): Promise<Uint8Array> {
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d')!;
  paint(context);
  const blob = await canvas.convertToBlob(quality === undefined ? { type } : { type, quality });
  return new Uint8Array(await blob.arrayBuffer());
}

/** Noise over a gradient: `amount` 0..255 decides how well it compresses. */
function noise(width: number, height: number, amount: number) {
  return (context: OffscreenCanvasRenderingContext2D) => {
    const image = context.createImageData(width, height);
    let seed = 12345;
    for (let i = 0; i < image.data.length; i += 4) {
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      const grain = (seed % (amount + 1)) - amount / 2;
      const x = (i / 4) % width;
      image.data[i] = (x * 255) / width + grain;
      image.data[i + 1] = 128 + grain;
      image.data[i + 2] = 255 - (x * 255) / width + grain;
      image.data[i + 3] = 255;
    }
    context.putImageData(image, 0, 0);
  };
}

async function pixelAt(blob: Blob, x: number, y: number): Promise<number[]> {
  const bitmap = await createImageBitmap(blob);
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext('2d')!;
  context.drawImage(bitmap, 0, 0);
  return Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3));
}

async function prepare(bytes: Uint8Array, fileName: string, type: string) {
  const file = new Blob([bytes as BlobPart], { type });
  const result = await compressImageBeforeUpload({ file, fileName, mimeType: type }, {}, codec);
  const out = new Uint8Array(await result.file.arrayBuffer());
  return {
    source: bytes.length,
    fileName: result.fileName,
    mimeType: result.mimeType,
    reencoded: result.reencoded,
    quality: result.quality ?? null,
    width: result.width ?? null,
    height: result.height ?? null,
    bytes: out.length,
    header: readImageDimensions(out),
    gpsAfter: parseJpegExifTags(out)?.gpsLatitude !== undefined,
    result: result.file,
    out,
  };
}

const cases: Record<string, () => Promise<Record<string, unknown>>> = {
  async largePhoto() {
    const source = await canvasImage(4000, 3000, noise(4000, 3000, 60), 'image/jpeg', 0.92);
    const { result, out, ...report } = await prepare(withJpegMetadata(source, { gps }), 'photo.jpeg', 'image/jpeg');
    void result;
    void out;
    return report;
  },
  async smallPhoto() {
    const source = withJpegMetadata(
      await canvasImage(800, 600, noise(800, 600, 24), 'image/jpeg', 0.8),
      { gps, make: 'Lurq' },
      true,
    );
    const { result, out, ...report } = await prepare(source, 'small.jpg', 'image/jpeg');
    void result;
    const expected = stripLocationMetadata(source).bytes;
    const sameAsStripped = out.length === expected.length && out.every((value, i) => value === expected[i]);
    const hadGps = parseJpegExifTags(source)?.gpsLatitude !== undefined;
    const make = parseJpegExifTags(out)?.make ?? null;
    const xmpLeft = new TextDecoder('latin1').decode(out).includes('GPSLatitude');
    return { ...report, sameAsStripped, hadGps, make, xmpLeft };
  },
  async screenshotPng() {
    const source = await canvasImage(900, 900, noise(900, 900, 200), 'image/png');
    const { result, out, ...report } = await prepare(source, 'screen.png', 'image/png');
    void result;
    void out;
    return report;
  },
  async turnedPhoto() {
    // stored 800 x 600: left half red, right half blue; orientation 6 turns it a quarter clockwise for showing
    const stored = await canvasImage(
      800,
      600,
      (context) => {
        context.fillStyle = '#ff0000';
        context.fillRect(0, 0, 400, 600);
        context.fillStyle = '#0000ff';
        context.fillRect(400, 0, 400, 600);
      },
      'image/jpeg',
      0.9,
    );
    const { result, out, ...report } = await prepare(
      withJpegMetadata(stored, { orientation: 6, gps }),
      'turned.jpg',
      'image/jpeg',
    );
    void out;
    return { ...report, top: await pixelAt(result, 300, 100), bottom: await pixelAt(result, 300, 700) };
  },
};

export function run(name: string): Promise<Record<string, unknown>> {
  const test = cases[name];
  if (!test) throw new Error(`no case ${name}`);
  return test();
}
