import { asciiAt, ByteReader, indexOfAscii } from './bytes.ts';
import { jpegSegments } from './jpeg-segments.ts';
import { parseJpegExifTags } from './exif-read.ts';
import { imageFormatOf } from './metadata-strip.ts';

export const ANIMATION_SNIFF_BYTES = 65_536;
export const HEIC_SNIFF_BYTES = 512;

export function isAnimatedWebP(head: Uint8Array): boolean {
  return asciiAt(head, 0, 'RIFF') && asciiAt(head, 8, 'WEBP') && indexOfAscii(head, 'ANIM', 12) >= 0;
}

/** "image/gif" or "image/webp" for an animated image (a GIF always counts), else null. */
export function detectAnimatedImageContentType(head: Uint8Array): 'image/gif' | 'image/webp' | null {
  if (asciiAt(head, 0, 'GIF87a') || asciiAt(head, 0, 'GIF89a')) return 'image/gif';
  return isAnimatedWebP(head) ? 'image/webp' : null;
}

const HEIC_BRANDS = new Set(['heic', 'heix', 'hevc', 'hevx', 'heim', 'heis', 'hevm', 'hevs', 'mif1']);
const AVIF_BRANDS = new Set(['avif', 'avis']);

/** Whether a file is HEIC: by its "ftyp" box, or (when the header cannot be read) its type or name. */
export function detectHeicImage(head: Uint8Array | null, mimeType?: string, name?: string): boolean {
  if (head && head.length >= 16 && asciiAt(head, 4, 'ftyp')) {
    try {
      const reader = new ByteReader(head);
      let size = reader.u32(0);
      let brandsFrom = 8;
      if (size === 1) {
        size = Math.min(head.length, reader.u32(12));
        brandsFrom = 16;
      } else if (size > 0 && size < 16) {
        return false;
      }
      const end = Math.min(head.length, size === 0 ? head.length : size);
      const brands = [reader.ascii(brandsFrom, 4)];
      for (let at = brandsFrom + 8; at + 4 <= end; at += 4) brands.push(reader.ascii(at, 4));
      return brands.some((brand) => HEIC_BRANDS.has(brand)) && !brands.some((brand) => AVIF_BRANDS.has(brand));
    } catch {
      // fall back to the type and the name
    }
  }
  if (mimeType === 'image/heic' || mimeType === 'image/heif') return true;
  return /\.(heic|heif)(\?.*)?$/i.test(name ?? '');
}

export interface ImageDimensions {
  width: number;
  height: number;
  /** EXIF orientation of a JPEG (1 when none). */
  orientation: number;
}

const SOF_MARKERS = new Set([0xc0, 0xc1, 0xc2, 0xc3, 0xc5, 0xc6, 0xc7, 0xc9, 0xca, 0xcb, 0xcd, 0xce, 0xcf]);

/** The pixel size as shown (a JPEG turned by its orientation has its sides swapped); null when unreadable. */
export function readImageDimensions(bytes: Uint8Array): ImageDimensions | null {
  try {
    switch (imageFormatOf(bytes)) {
      case 'jpeg': {
        const reader = new ByteReader(bytes);
        const frame = jpegSegments(bytes).find((segment) => SOF_MARKERS.has(segment.marker));
        if (!frame) return null;
        const height = reader.u16(frame.payload + 1);
        const width = reader.u16(frame.payload + 3);
        const orientation = parseJpegExifTags(bytes)?.orientation ?? 1;
        const turned = orientation >= 5 && orientation <= 8;
        return { width: turned ? height : width, height: turned ? width : height, orientation };
      }
      case 'png': {
        const reader = new ByteReader(bytes);
        return { width: reader.u32(16), height: reader.u32(20), orientation: 1 };
      }
      case 'gif': {
        const reader = new ByteReader(bytes, true);
        return { width: reader.u16(6), height: reader.u16(8), orientation: 1 };
      }
      case 'webp': {
        const reader = new ByteReader(bytes, true);
        const chunk = reader.ascii(12, 4);
        if (chunk === 'VP8X')
          return { width: 1 + (reader.u32(24) & 0xffffff), height: 1 + (reader.u32(27) & 0xffffff), orientation: 1 };
        if (chunk === 'VP8L') {
          const bits = reader.u32(21);
          return { width: 1 + (bits & 0x3fff), height: 1 + ((bits >> 14) & 0x3fff), orientation: 1 };
        }
        if (chunk === 'VP8 ')
          return { width: reader.u16(26) & 0x3fff, height: reader.u16(28) & 0x3fff, orientation: 1 };
        return null;
      }
      default:
        return null;
    }
  } catch {
    return null;
  }
}
