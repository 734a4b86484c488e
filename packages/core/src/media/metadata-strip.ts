import { asciiAt, ByteReader, concatBytes, indexOfAscii } from './bytes.ts';
import { isExifSegment, isJpeg, isXmpSegment, jpegSegments } from './jpeg-segments.ts';
import { TAG, Tiff } from './tiff.ts';

export interface StripResult {
  bytes: Uint8Array;
  /** Something was removed or blanked. */
  changed: boolean;
  /** The file carried a location before stripping. */
  carriedLocation: boolean;
}

const SPACE = 0x20;
const mentionsGps = (bytes: Uint8Array, from: number, to: number) =>
  indexOfAscii(bytes, 'GPSLatitude', from, to) >= 0 || indexOfAscii(bytes, 'GPSLongitude', from, to) >= 0;

/** Empties the GPS directory of an EXIF (TIFF) block in place; answers whether it held entries. */
function clearGpsDirectory(bytes: Uint8Array, tiffStart: number): boolean {
  const tiff = Tiff.parse(bytes, tiffStart);
  if (!tiff) throw new Error('unreadable EXIF block');
  const gps = tiff.subIfd(tiff.firstIfd, TAG.gpsIfd);
  if (gps === null) return false;
  const entries = tiff.entries(gps);
  for (const entry of entries) {
    if (!entry.inline) bytes.fill(0, entry.valueOffset, entry.valueOffset + entry.size);
    bytes.fill(0, entry.entryOffset, entry.entryOffset + 12);
  }
  bytes[gps] = 0;
  bytes[gps + 1] = 0;
  return entries.length > 0;
}

function stripJpeg(source: Uint8Array): StripResult {
  const bytes = source.slice();
  let changed = false;
  let carriedLocation = false;
  for (const segment of jpegSegments(bytes)) {
    const end = segment.payload + segment.length;
    if (isExifSegment(bytes, segment)) {
      if (clearGpsDirectory(bytes, segment.payload + 6)) changed = carriedLocation = true;
    } else if (isXmpSegment(bytes, segment) && mentionsGps(bytes, segment.payload, end)) {
      const header = bytes.indexOf(0, segment.payload) + 1;
      bytes.fill(SPACE, header, end);
      changed = carriedLocation = true;
    }
  }
  return { bytes: changed ? bytes : source, changed, carriedLocation };
}

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const isPng = (bytes: Uint8Array) => PNG_SIGNATURE.every((value, i) => bytes[i] === value);

function stripPng(source: Uint8Array): StripResult {
  const reader = new ByteReader(source);
  const kept: Uint8Array[] = [source.subarray(0, 8)];
  let offset = 8;
  let changed = false;
  let carriedLocation = false;
  while (offset < source.length) {
    const length = reader.u32(offset);
    const type = reader.ascii(offset + 4, 4);
    const end = offset + 12 + length;
    reader.u8(end - 1);
    const isXmp =
      (type === 'iTXt' || type === 'tEXt' || type === 'zTXt') && asciiAt(source, offset + 8, 'XML:com.adobe.xmp\0');
    if (type === 'eXIf') {
      changed = true;
      const copy = source.slice(offset + 8, offset + 8 + length);
      try {
        carriedLocation ||= clearGpsDirectory(copy, 0);
      } catch {
        carriedLocation = true;
      }
    } else if (isXmp) {
      changed = true;
      carriedLocation ||= type !== 'iTXt' || mentionsGps(source, offset + 8, offset + 8 + length);
    } else {
      kept.push(source.subarray(offset, end));
    }
    offset = end;
    if (type === 'IEND') break;
  }
  return { bytes: changed ? concatBytes(kept) : source, changed, carriedLocation };
}

const isWebp = (bytes: Uint8Array) => asciiAt(bytes, 0, 'RIFF') && asciiAt(bytes, 8, 'WEBP');

function stripWebp(source: Uint8Array): StripResult {
  const reader = new ByteReader(source, true);
  const riffEnd = Math.min(source.length, 8 + reader.u32(4));
  const kept: Uint8Array[] = [];
  let offset = 12;
  let changed = false;
  let carriedLocation = false;
  while (offset + 8 <= riffEnd) {
    const type = reader.ascii(offset, 4);
    const size = reader.u32(offset + 4);
    const end = offset + 8 + size + (size % 2);
    if (end > source.length) throw new Error('truncated WebP chunk');
    if (type === 'EXIF' || type === 'XMP ') {
      changed = true;
      if (type === 'EXIF') {
        const copy = source.slice(offset + 8, offset + 8 + size);
        const tiffStart = asciiAt(copy, 0, 'Exif\0\0') ? 6 : 0;
        try {
          carriedLocation ||= clearGpsDirectory(copy, tiffStart);
        } catch {
          carriedLocation = true;
        }
      } else {
        carriedLocation ||= mentionsGps(source, offset + 8, offset + 8 + size);
      }
    } else {
      kept.push(source.slice(offset, end));
    }
    offset = end;
  }
  if (!changed) return { bytes: source, changed, carriedLocation };
  const vp8x = kept.find((chunk) => asciiAt(chunk, 0, 'VP8X'));
  if (vp8x) vp8x[8] = vp8x[8]! & ~0x0c; // the EXIF and XMP flags
  const body = concatBytes(kept);
  const header = new Uint8Array(12);
  header.set([0x52, 0x49, 0x46, 0x46]);
  new DataView(header.buffer).setUint32(4, body.length + 4, true);
  header.set([0x57, 0x45, 0x42, 0x50], 8);
  return { bytes: concatBytes([header, body]), changed, carriedLocation };
}

const isGif = (bytes: Uint8Array) => asciiAt(bytes, 0, 'GIF87a') || asciiAt(bytes, 0, 'GIF89a');

function skipSubBlocks(reader: ByteReader, offset: number): number {
  let at = offset;
  for (;;) {
    const size = reader.u8(at);
    at += 1 + size;
    if (size === 0) return at;
  }
}

function stripGif(source: Uint8Array): StripResult {
  const reader = new ByteReader(source, true);
  const flags = reader.u8(10);
  let offset = 13 + (flags & 0x80 ? 3 * 2 ** ((flags & 0x07) + 1) : 0);
  const kept: Uint8Array[] = [source.subarray(0, offset)];
  let changed = false;
  let carriedLocation = false;
  for (;;) {
    const introducer = reader.u8(offset);
    if (introducer === 0x3b) {
      kept.push(source.subarray(offset, offset + 1));
      break;
    }
    let end: number;
    if (introducer === 0x21) {
      const label = reader.u8(offset + 1);
      end = skipSubBlocks(reader, offset + 2);
      if (label === 0xff && asciiAt(source, offset + 2, '\x0bXMP DataXMP')) {
        changed = true;
        carriedLocation ||= mentionsGps(source, offset, end);
        offset = end;
        continue;
      }
    } else if (introducer === 0x2c) {
      const imageFlags = reader.u8(offset + 9);
      const table = imageFlags & 0x80 ? 3 * 2 ** ((imageFlags & 0x07) + 1) : 0;
      end = skipSubBlocks(reader, offset + 10 + table + 1);
    } else {
      throw new Error('unknown GIF block');
    }
    kept.push(source.subarray(offset, end));
    offset = end;
  }
  return { bytes: changed ? concatBytes(kept) : source, changed, carriedLocation };
}

export type StillFormat = 'jpeg' | 'png' | 'webp' | 'gif' | 'other';

export function imageFormatOf(bytes: Uint8Array): StillFormat {
  if (isJpeg(bytes)) return 'jpeg';
  if (isPng(bytes)) return 'png';
  if (isWebp(bytes)) return 'webp';
  if (isGif(bytes)) return 'gif';
  return 'other';
}

/**
 * Removes location metadata in memory: the GPS directory of JPEG EXIF and XMP that names a position, PNG eXIf
 * and XMP chunks, WebP EXIF and XMP chunks, GIF XMP extensions. Throws when the file cannot be walked (the
 * caller then re-encodes the pixels instead of sending the original).
 */
export function stripLocationMetadata(bytes: Uint8Array): StripResult {
  switch (imageFormatOf(bytes)) {
    case 'jpeg':
      return stripJpeg(bytes);
    case 'png':
      return stripPng(bytes);
    case 'webp':
      return stripWebp(bytes);
    case 'gif':
      return stripGif(bytes);
    default:
      return { bytes, changed: false, carriedLocation: false };
  }
}

/** Whether a JPEG's EXIF or XMP still names a position (for checks after stripping). */
export function jpegCarriesLocation(bytes: Uint8Array): boolean {
  return stripJpeg(bytes.slice()).carriedLocation;
}
