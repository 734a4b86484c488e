/** The largest zoom a user can give a photo in the cropper. */
export const AVATAR_CROP_MAX_SCALE = 4;

export const AVATAR_JPEG_QUALITY = 0.92;

export interface CropImage {
  width: number;
  height: number;
}

export interface CropView {
  /** Side of the square viewport, in page pixels. */
  viewport: number;
  /** The user's zoom, 1 to 4. */
  zoom: number;
  /** Offset of the image's centre from the viewport's centre, in page pixels. */
  panX: number;
  panY: number;
}

/** The square viewport: the smaller of the window's sides, less 48. */
export function cropViewport(windowWidth: number, windowHeight: number): number {
  return Math.max(1, Math.min(windowWidth, windowHeight) - 48);
}

/** The scale at which the image just covers the viewport. */
export function coverScale(viewport: number, image: CropImage): number {
  return Math.max(viewport / image.width, viewport / image.height);
}

export function clampZoom(zoom: number): number {
  return Math.min(AVATAR_CROP_MAX_SCALE, Math.max(1, Number.isFinite(zoom) ? zoom : 1));
}

/** Zoom clamped to 1-4 and the pan clamped so the image always covers the square. */
export function clampCropView(view: CropView, image: CropImage): CropView {
  const zoom = clampZoom(view.zoom);
  const scale = coverScale(view.viewport, image) * zoom;
  const maxX = Math.max(0, (image.width * scale - view.viewport) / 2);
  const maxY = Math.max(0, (image.height * scale - view.viewport) / 2);
  // `+ 0` turns a negative zero into zero.
  const clamp = (value: number, max: number) => Math.min(max, Math.max(-max, Number.isFinite(value) ? value : 0)) + 0;
  return { viewport: view.viewport, zoom, panX: clamp(view.panX, maxX), panY: clamp(view.panY, maxY) };
}

export interface SquareCrop {
  x: number;
  y: number;
  size: number;
}

// Guards floor() against a quotient such as 1999.9999999 that stands for exactly 2000.
const EPSILON = 1e-6;

/** The square of the image, in image pixels, that the viewport shows. */
export function cropRect(view: CropView, image: CropImage): SquareCrop {
  const clamped = clampCropView(view, image);
  const displayedWidth = image.width * coverScale(clamped.viewport, image) * clamped.zoom;
  const displayedHeight = image.height * coverScale(clamped.viewport, image) * clamped.zoom;
  const raw = Math.floor((clamped.viewport * image.width) / displayedWidth + EPSILON);
  const size = Math.max(1, Math.min(raw, image.width, image.height));
  const perPixel = image.width / displayedWidth;
  const left = (clamped.viewport - displayedWidth) / 2 + clamped.panX;
  const top = (clamped.viewport - displayedHeight) / 2 + clamped.panY;
  const clampOrigin = (value: number, limit: number) => Math.min(Math.max(0, limit - size), Math.max(0, value));
  return {
    x: clampOrigin(Math.round(-left * perPixel), image.width),
    y: clampOrigin(Math.round(-top * perPixel), image.height),
    size,
  };
}

/** The picked file's name with its extension replaced by ".jpg"; "avatar.jpg" for an empty name. */
export function avatarJpegName(fileName: string | null | undefined): string {
  const name = (fileName ?? '').trim();
  if (!name) return 'avatar.jpg';
  const stem = name.replace(/\.[^./\\]*$/, '');
  return `${stem || 'avatar'}.jpg`;
}
