import type { DecodedImage, ImageCodec } from './image-codec.ts';

interface BitmapImage extends DecodedImage {
  bitmap: ImageBitmap;
}

/**
 * The page's image codec: `createImageBitmap` decodes with the file's orientation applied, a canvas draws the
 * upright pixels on white (JPEG has no transparency) and encodes them. Only a browser (or the shell's web view)
 * has it; unit tests use a fake.
 */
export function createCanvasCodec(): ImageCodec {
  return {
    async decode(file) {
      const bitmap = await createImageBitmap(file, { imageOrientation: 'from-image' });
      const image: BitmapImage = { bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
      return image;
    },
    async encodeJpeg(image, { width, height, quality, crop }) {
      const { bitmap } = image as BitmapImage;
      const canvas = new OffscreenCanvas(width, height);
      const context = canvas.getContext('2d');
      if (!context) throw new Error('no 2d canvas');
      context.fillStyle = '#ffffff';
      context.fillRect(0, 0, width, height);
      context.imageSmoothingQuality = 'high';
      const source = crop ?? { x: 0, y: 0, width: image.width, height: image.height };
      context.drawImage(bitmap, source.x, source.y, source.width, source.height, 0, 0, width, height);
      return canvas.convertToBlob({ type: 'image/jpeg', quality });
    },
  };
}
