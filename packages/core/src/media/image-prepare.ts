import {
  detectAnimatedImageContentType,
  detectHeicImage,
  HEIC_SNIFF_BYTES,
  readImageDimensions,
} from './image-formats.ts';
import type { CropRect, DecodedImage, ImageCodec } from './image-codec.ts';
import { ImageUploadError } from './image-upload-error.ts';
import { stripLocationMetadata } from './metadata-strip.ts';

export const IMAGE_UPLOAD_COMPRESSION_THRESHOLD_BYTES = 204_800;
export const IMAGE_UPLOAD_MAX_PIXELS = 1_000_000;
export const ANIMATED_IMAGE_PASSTHROUGH_MAX_BYTES = 15_728_640;
export const ANIMATED_IMAGE_PASSTHROUGH_MAX_PIXELS = 4_000_000;
export const QUALITY = { recompress: 0.72, resize: 0.88, crop: 0.92 } as const;

export interface AnimatedBudget {
  maxBytes: number;
  maxPixels: number;
}

export function readAnimatedImageUploadBudget(
  settings: Readonly<Record<string, unknown>> | null | undefined,
): AnimatedBudget {
  const raw = settings?.animatedImageUploadConfig;
  const entry = typeof raw === 'object' && raw !== null ? (raw as Record<string, unknown>) : {};
  const positive = (value: unknown, fallback: number) =>
    typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.floor(value) : fallback;
  return {
    maxBytes: positive(entry.maxBytes, ANIMATED_IMAGE_PASSTHROUGH_MAX_BYTES),
    maxPixels: positive(entry.maxPixels, ANIMATED_IMAGE_PASSTHROUGH_MAX_PIXELS),
  };
}

export interface PrepareOptions {
  enableCompression?: boolean;
  aspectRatioRange?: { min: number; max: number };
  preserveAnimation?: boolean;
  transcodeHeicToJpeg?: boolean;
  animatedBudget?: AnimatedBudget;
}

export interface PreparedImage {
  file: Blob;
  fileName: string;
  mimeType: string;
  reencoded: boolean;
  width?: number;
  height?: number;
  animationDropped: boolean;
  /** JPEG quality of a re-encoded image. */
  quality?: number;
}

export function replaceExtension(name: string, extension: string): string {
  const base = name.replace(/\.[^./\\]*$/, '');
  return `${base || 'image'}${extension}`;
}

/** The size within the pixel budget keeping the ratio: both sides rounded down, at least 1. */
export function computeDimensionsWithinPixelBudget(width: number, height: number, budget = IMAGE_UPLOAD_MAX_PIXELS) {
  if (width * height <= budget) return { width, height };
  const newWidth = Math.max(1, Math.floor(Math.sqrt((budget * width) / height)));
  return { width: newWidth, height: Math.max(1, Math.floor((newWidth * height) / width)) };
}

/** The centred crop that brings width / height into [min, max], or null when it already is. */
export function computeCropForAspectRatioRange(
  width: number,
  height: number,
  range: { min: number; max: number },
): CropRect | null {
  const ratio = width / height;
  if (ratio > range.max) {
    const cropWidth = Math.max(1, Math.floor(height * range.max));
    return { x: Math.floor((width - cropWidth) / 2), y: 0, width: cropWidth, height };
  }
  if (ratio < range.min) {
    const cropHeight = Math.max(1, Math.floor(width / range.min));
    return { x: 0, y: Math.floor((height - cropHeight) / 2), width, height: cropHeight };
  }
  return null;
}

function heicFailure(step: 'resize' | 'encode', error: unknown): ImageUploadError {
  const detail = error instanceof Error ? ((error as Error & { code?: unknown }).code ?? error.name) : null;
  const suffix = typeof detail === 'string' && detail.length > 0 && detail.length <= 40 ? ` (${detail})` : '';
  return new ImageUploadError('TRANSCODE_FAILED', `HEIC transcode failed at ${step}${suffix}`, error);
}

const blobOf = (bytes: Uint8Array, type: string) => new Blob([bytes as BlobPart], { type });

/**
 * Prepares an image for upload: animated images within the budget pass through, crops and the pixel budget
 * re-encode as JPEG, big files are recompressed. Location metadata never leaves: every file that is sent as it
 * came is stripped in memory, a file that cannot be stripped is re-encoded, and a turned JPEG is drawn upright.
 */
export async function compressImageBeforeUpload(
  input: { file: Blob; fileName: string; mimeType?: string },
  options: PrepareOptions,
  codec: ImageCodec,
): Promise<PreparedImage> {
  const { file, fileName } = input;
  const bytes = new Uint8Array(await file.arrayBuffer());
  const budget = options.animatedBudget ?? {
    maxBytes: ANIMATED_IMAGE_PASSTHROUGH_MAX_BYTES,
    maxPixels: ANIMATED_IMAGE_PASSTHROUGH_MAX_PIXELS,
  };
  const dims = readImageDimensions(bytes);
  let animationDropped = false;

  if (options.preserveAnimation && !options.aspectRatioRange) {
    const animatedType = detectAnimatedImageContentType(bytes.subarray(0, 65_536));
    if (animatedType) {
      const within = file.size <= budget.maxBytes && !!dims && dims.width * dims.height <= budget.maxPixels;
      if (within) {
        try {
          const stripped = stripLocationMetadata(bytes);
          return {
            file: blobOf(stripped.bytes, animatedType),
            fileName: replaceExtension(fileName, animatedType === 'image/gif' ? '.gif' : '.webp'),
            mimeType: animatedType,
            reencoded: false,
            width: dims.width,
            height: dims.height,
            animationDropped: false,
          };
        } catch {
          // not walkable: it goes out as a still image drawn afresh
        }
      }
      animationDropped = true;
    }
  }

  const heic =
    !!options.transcodeHeicToJpeg && detectHeicImage(bytes.subarray(0, HEIC_SNIFF_BYTES), input.mimeType, fileName);
  let strippedBytes: Uint8Array | null;
  try {
    strippedBytes = stripLocationMetadata(bytes).bytes;
  } catch {
    strippedBytes = null;
  }

  let decoded: DecodedImage | null = null;
  const decode = async () => (decoded ??= await codec.decode(file));
  const jpeg = async (
    quality: number,
    size: { width: number; height: number },
    crop?: CropRect,
  ): Promise<PreparedImage> => {
    const blob = await codec.encodeJpeg(await decode(), { ...size, quality, ...(crop ? { crop } : {}) });
    if (blob.size === 0) throw new Error('empty image');
    return {
      file: blob,
      fileName: replaceExtension(fileName, '.jpg'),
      mimeType: 'image/jpeg',
      reencoded: true,
      width: size.width,
      height: size.height,
      animationDropped,
      quality,
    };
  };

  try {
    let prepared: PreparedImage | null = null;
    let shown = dims ? { width: dims.width, height: dims.height } : null;
    if (!shown && (options.aspectRatioRange || heic || strippedBytes === null)) {
      const image = await decode().catch(() => null);
      if (image) shown = { width: image.width, height: image.height };
    }

    const crop =
      shown && options.aspectRatioRange
        ? computeCropForAspectRatioRange(shown.width, shown.height, options.aspectRatioRange)
        : null;
    const area = crop ? { width: crop.width, height: crop.height } : shown;
    const resized =
      area && area.width * area.height > IMAGE_UPLOAD_MAX_PIXELS
        ? computeDimensionsWithinPixelBudget(area.width, area.height)
        : null;
    if (crop || resized) {
      try {
        prepared = await jpeg(resized ? QUALITY.resize : QUALITY.crop, resized ?? area!, crop ?? undefined);
      } catch (error) {
        if (heic) throw heicFailure('resize', error);
      }
    }

    if (!prepared && heic) {
      try {
        prepared = await jpeg(
          file.size <= IMAGE_UPLOAD_COMPRESSION_THRESHOLD_BYTES ? QUALITY.resize : QUALITY.recompress,
          shown ?? (await decode()),
        );
      } catch (error) {
        throw heicFailure('encode', error);
      }
    }
    if (prepared) return prepared;

    const big = options.enableCompression !== false && file.size > IMAGE_UPLOAD_COMPRESSION_THRESHOLD_BYTES;
    const turned = (dims?.orientation ?? 1) !== 1;
    if (big || turned || strippedBytes === null || animationDropped) {
      try {
        return await jpeg(big ? QUALITY.recompress : QUALITY.crop, shown ?? (await decode()));
      } catch {
        if (strippedBytes === null) {
          throw new ImageUploadError('TRANSCODE_FAILED', 'Could not remove location data from the image');
        }
      }
    }
    return {
      file:
        strippedBytes === bytes
          ? file
          : blobOf(strippedBytes, input.mimeType || file.type || 'application/octet-stream'),
      fileName,
      mimeType: input.mimeType || file.type || 'image/jpeg',
      reencoded: false,
      ...(shown ? shown : {}),
      animationDropped,
    };
  } finally {
    (decoded as DecodedImage | null)?.close?.();
  }
}
