import { imImageExifSchema, type ImImageExif } from '@lurq/schemas';
import { isExifSegment, isJpeg, jpegSegments } from './jpeg-segments.ts';
import { TAG, Tiff } from './tiff.ts';

export const EXIF_READ_BYTES = 131_072;

export interface RawExifTags {
  make?: string;
  model?: string;
  orientation?: number;
  dateTimeOriginal?: string;
  offsetTimeOriginal?: string;
  pixelX?: number;
  pixelY?: number;
  gpsLatitude?: number[];
  gpsLatitudeRef?: string;
  gpsLongitude?: number[];
  gpsLongitudeRef?: string;
  gpsAltitude?: number;
  gpsAltitudeRef?: number;
}

function readIfdTags(tiff: Tiff, ifd: number, into: RawExifTags): void {
  for (const entry of tiff.entries(ifd)) {
    switch (entry.tag) {
      case TAG.make:
        into.make = tiff.text(entry);
        break;
      case TAG.model:
        into.model = tiff.text(entry);
        break;
      case TAG.orientation:
        into.orientation = tiff.integer(entry);
        break;
      case TAG.dateTimeOriginal:
        into.dateTimeOriginal = tiff.text(entry);
        break;
      case TAG.offsetTimeOriginal:
        into.offsetTimeOriginal = tiff.text(entry);
        break;
      case TAG.pixelX:
        into.pixelX = tiff.integer(entry);
        break;
      case TAG.pixelY:
        into.pixelY = tiff.integer(entry);
        break;
    }
  }
}

function readGps(tiff: Tiff, ifd: number, into: RawExifTags): void {
  for (const entry of tiff.entries(ifd)) {
    if (entry.tag === 1) into.gpsLatitudeRef = tiff.text(entry);
    if (entry.tag === 2) into.gpsLatitude = tiff.rationals(entry);
    if (entry.tag === 3) into.gpsLongitudeRef = tiff.text(entry);
    if (entry.tag === 4) into.gpsLongitude = tiff.rationals(entry);
    if (entry.tag === 5) into.gpsAltitudeRef = tiff.reader.u8(entry.valueOffset);
    if (entry.tag === 6) into.gpsAltitude = tiff.rationals(entry)[0];
  }
}

/** The tags of a JPEG's EXIF block (the first 128 KiB are enough); null when it has none or it cannot be read. */
export function parseJpegExifTags(bytes: Uint8Array): RawExifTags | null {
  try {
    if (!isJpeg(bytes)) return null;
    const segment = jpegSegments(bytes).find((candidate) => isExifSegment(bytes, candidate));
    if (!segment) return null;
    const tiff = Tiff.parse(bytes, segment.payload + 6);
    if (!tiff) return null;
    const tags: RawExifTags = {};
    const ifd0 = tiff.firstIfd;
    readIfdTags(tiff, ifd0, tags);
    const exif = tiff.subIfd(ifd0, TAG.exifIfd);
    if (exif !== null) readIfdTags(tiff, exif, tags);
    const gps = tiff.subIfd(ifd0, TAG.gpsIfd);
    if (gps !== null) readGps(tiff, gps, tags);
    return tags;
  } catch {
    return null;
  }
}

const cleanText = (value: string | undefined) => {
  const text = value?.replace(/\0/g, '').trim();
  return text && text.length <= 64 ? text : undefined;
};

function takenAt(date: string | undefined, offset: string | undefined): string | undefined {
  const match = /^(\d{4}):(\d{2}):(\d{2}) (\d{2}):(\d{2}):(\d{2})/.exec(date?.replace(/\0/g, '') ?? '');
  if (!match) return undefined;
  const [year, month, day, hour, minute, second] = match.slice(1).map(Number) as number[];
  const valid =
    year! > 0 &&
    month! >= 1 &&
    month! <= 12 &&
    day! >= 1 &&
    day! <= 31 &&
    hour! <= 23 &&
    minute! <= 59 &&
    second! <= 59;
  if (!valid) return undefined;
  const [, y, mo, d, h, mi, s] = match;
  const zone = offset?.replace(/\0/g, '').trim();
  return `${y}-${mo}-${d}T${h}:${mi}:${s}${zone && /^[+-]\d{2}:\d{2}$/.test(zone) ? zone : ''}`;
}

function degrees(parts: number[] | undefined, ref: string | undefined, limit: number): number | undefined {
  if (!parts || parts.length < 3 || parts.some((part) => !Number.isFinite(part))) return undefined;
  const value = parts[0]! + parts[1]! / 60 + parts[2]! / 3600;
  const signed = ref?.startsWith('S') || ref?.startsWith('W') ? -value : value;
  return Math.abs(signed) <= limit ? signed : undefined;
}

export interface PickerExifInfo {
  width?: number;
  height?: number;
  fileSize?: number;
}

/**
 * The photo metadata record sent with an image message. The location is left out unless asked for: a photo's
 * place must not travel with it by default, neither in the file nor beside it.
 */
export function normalizeExifTags(
  raw: RawExifTags | null,
  picker: PickerExifInfo = {},
  options: { includeLocation?: boolean } = {},
): ImImageExif | null {
  const record: Record<string, unknown> = {};
  const at = takenAt(raw?.dateTimeOriginal, raw?.offsetTimeOriginal);
  if (at) record.takenAt = at;
  const make = cleanText(raw?.make);
  const model = cleanText(raw?.model);
  if (make) record.make = make;
  if (model) record.model = model;
  if (raw?.orientation && raw.orientation >= 1 && raw.orientation <= 8) record.orientation = raw.orientation;
  const width = raw?.pixelX ?? picker.width;
  const height = raw?.pixelY ?? picker.height;
  if (width && width > 0) record.width = Math.round(width);
  if (height && height > 0) record.height = Math.round(height);
  if (picker.fileSize && picker.fileSize > 0) record.bytes = Math.round(picker.fileSize);
  if (options.includeLocation) {
    const lat = degrees(raw?.gpsLatitude, raw?.gpsLatitudeRef, 90);
    const lng = degrees(raw?.gpsLongitude, raw?.gpsLongitudeRef, 180);
    if (lat !== undefined && lng !== undefined && !(lat === 0 && lng === 0)) {
      const gps: Record<string, number> = { lat, lng };
      if (raw?.gpsAltitude !== undefined && Number.isFinite(raw.gpsAltitude)) {
        gps.alt = raw.gpsAltitudeRef === 1 ? -raw.gpsAltitude : raw.gpsAltitude;
      }
      record.gps = gps;
    }
  }
  if (Object.keys(record).length === 0) return null;
  const parsed = imImageExifSchema.safeParse(record);
  return parsed.success ? parsed.data : null;
}

export async function extractPhotoExif(
  file: Blob,
  picker: PickerExifInfo = {},
  options: { includeLocation?: boolean } = {},
): Promise<ImImageExif | null> {
  const head = new Uint8Array(await file.slice(0, EXIF_READ_BYTES).arrayBuffer());
  return normalizeExifTags(parseJpegExifTags(head), { fileSize: file.size, ...picker }, options);
}
