import { AVATAR_JPEG_QUALITY, type SquareCrop } from '@lurq/core';

/** A picked file decoded for the cropper; fails for anything the web view cannot draw. */
export function loadPicture(file: Blob): Promise<{ image: HTMLImageElement; url: string }> {
  return new Promise((resolve, reject) => {
    const url = URL.createObjectURL(file);
    const image = new Image();
    image.onload = () =>
      image.naturalWidth > 0 && image.naturalHeight > 0
        ? resolve({ image, url })
        : (URL.revokeObjectURL(url), reject(new Error('picture has no pixels')));
    image.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error('picture could not be decoded'));
    };
    image.src = url;
  });
}

function canvasToBlob(canvas: HTMLCanvasElement, type: string, quality: number): Promise<Blob> {
  return new Promise((resolve, reject) =>
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('the crop could not be encoded'))), type, quality),
  );
}

/** The square of the picture as a JPEG at quality 0.92. */
export async function cropToJpeg(source: CanvasImageSource, rect: SquareCrop): Promise<Blob> {
  const canvas = document.createElement('canvas');
  canvas.width = rect.size;
  canvas.height = rect.size;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('no 2D canvas');
  // JPEG has no transparency: a transparent PNG crops onto white rather than black.
  context.fillStyle = '#FFFFFF';
  context.fillRect(0, 0, rect.size, rect.size);
  context.drawImage(source, rect.x, rect.y, rect.size, rect.size, 0, 0, rect.size, rect.size);
  return canvasToBlob(canvas, 'image/jpeg', AVATAR_JPEG_QUALITY);
}

/** The current frame of a playing video as a JPEG. */
export async function grabVideoFrame(video: HTMLVideoElement): Promise<Blob> {
  const width = video.videoWidth;
  const height = video.videoHeight;
  if (!width || !height) throw new Error('the camera shows no picture yet');
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('no 2D canvas');
  context.drawImage(video, 0, 0, width, height);
  return canvasToBlob(canvas, 'image/jpeg', AVATAR_JPEG_QUALITY);
}
