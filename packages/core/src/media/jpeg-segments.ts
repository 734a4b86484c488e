import { asciiAt, ByteReader } from './bytes.ts';

export interface JpegSegment {
  marker: number;
  /** Offset of the marker's first byte (0xFF). */
  offset: number;
  /** Offset of the payload (after the two length bytes). */
  payload: number;
  /** Payload length. */
  length: number;
}

const STANDALONE = (marker: number) => marker === 0x01 || (marker >= 0xd0 && marker <= 0xd8);
const SOS = 0xda;
const EOI = 0xd9;

export const isJpeg = (bytes: Uint8Array) => bytes.length > 3 && bytes[0] === 0xff && bytes[1] === 0xd8;

/** The segments before the image data; throws on a damaged file. */
export function jpegSegments(bytes: Uint8Array): JpegSegment[] {
  if (!isJpeg(bytes)) throw new Error('not a JPEG');
  const reader = new ByteReader(bytes);
  const segments: JpegSegment[] = [];
  let offset = 2;
  while (offset < bytes.length) {
    if (reader.u8(offset) !== 0xff) throw new Error('JPEG marker expected');
    let markerAt = offset;
    while (reader.u8(markerAt + 1) === 0xff) markerAt += 1; // fill bytes
    const marker = reader.u8(markerAt + 1);
    if (STANDALONE(marker)) {
      offset = markerAt + 2;
      continue;
    }
    if (marker === EOI) break;
    const length = reader.u16(markerAt + 2);
    if (length < 2) throw new Error('bad JPEG segment length');
    reader.u8(markerAt + 1 + length); // the whole segment must be there
    segments.push({ marker, offset: markerAt, payload: markerAt + 4, length: length - 2 });
    if (marker === SOS) break;
    offset = markerAt + 2 + length;
  }
  return segments;
}

export const EXIF_HEADER = 'Exif\0\0';
export const XMP_HEADER = 'http://ns.adobe.com/xap/1.0/\0';
export const XMP_EXTENSION_HEADER = 'http://ns.adobe.com/xmp/extension/\0';

export const isExifSegment = (bytes: Uint8Array, segment: JpegSegment) =>
  segment.marker === 0xe1 && asciiAt(bytes, segment.payload, EXIF_HEADER);

export const isXmpSegment = (bytes: Uint8Array, segment: JpegSegment) =>
  segment.marker === 0xe1 &&
  (asciiAt(bytes, segment.payload, XMP_HEADER) || asciiAt(bytes, segment.payload, XMP_EXTENSION_HEADER));
