import { concatBytes } from '../bytes.ts';

/** A tiny EXIF (TIFF, big-endian) writer for test fixtures: orientation, make, and a GPS position. */
export interface FixtureExif {
  orientation?: number;
  make?: string;
  gps?: { lat: number; lng: number };
}

function rationalTriplet(value: number): number[] {
  const abs = Math.abs(value);
  const degrees = Math.floor(abs);
  const minutes = Math.floor((abs - degrees) * 60);
  const seconds = Math.round(((abs - degrees) * 60 - minutes) * 60 * 100);
  return [degrees, 1, minutes, 1, seconds, 100];
}

export function buildExifTiff(exif: FixtureExif): Uint8Array {
  const view = new DataView(new ArrayBuffer(1024));
  view.setUint8(0, 0x4d);
  view.setUint8(1, 0x4d);
  view.setUint16(2, 42);
  view.setUint32(4, 8);
  const ifd0: Array<[number, number, number, number | number[] | string]> = [];
  if (exif.make) ifd0.push([0x010f, 2, exif.make.length + 1, exif.make]);
  if (exif.orientation) ifd0.push([0x0112, 3, 1, exif.orientation]);
  if (exif.gps) ifd0.push([0x8825, 4, 1, 0]);
  const writeIfd = (at: number, entries: typeof ifd0): number => {
    view.setUint16(at, entries.length);
    let data = at + 2 + entries.length * 12 + 4;
    entries.forEach(([tag, type, count, value], i) => {
      const entry = at + 2 + i * 12;
      view.setUint16(entry, tag);
      view.setUint16(entry + 2, type);
      view.setUint32(entry + 4, count);
      if (typeof value === 'string') {
        const target = value.length + 1 <= 4 ? entry + 8 : data;
        if (target === data) {
          view.setUint32(entry + 8, data);
          data += value.length + 1 + ((value.length + 1) % 2);
        }
        for (let c = 0; c < value.length; c += 1) view.setUint8(target + c, value.charCodeAt(c));
      } else if (Array.isArray(value)) {
        view.setUint32(entry + 8, data);
        for (const part of value) {
          view.setUint32(data, part);
          data += 4;
        }
      } else if (type === 3) {
        view.setUint16(entry + 8, value);
      } else {
        view.setUint32(entry + 8, value);
      }
    });
    view.setUint32(at + 2 + entries.length * 12, 0);
    return data;
  };
  let end = writeIfd(8, ifd0);
  if (exif.gps) {
    const gpsAt = end;
    const pointer = ifd0.findIndex(([tag]) => tag === 0x8825);
    view.setUint32(8 + 2 + pointer * 12 + 8, gpsAt);
    end = writeIfd(gpsAt, [
      [1, 2, 2, exif.gps.lat >= 0 ? 'N' : 'S'],
      [2, 5, 3, rationalTriplet(exif.gps.lat)],
      [3, 2, 2, exif.gps.lng >= 0 ? 'E' : 'W'],
      [4, 5, 3, rationalTriplet(exif.gps.lng)],
    ]);
  }
  return new Uint8Array(view.buffer.slice(0, end));
}

function segment(marker: number, payload: Uint8Array): Uint8Array {
  const head = new Uint8Array([0xff, marker, (payload.length + 2) >> 8, (payload.length + 2) & 0xff]);
  return concatBytes([head, payload]);
}

const ascii = (text: string) => Uint8Array.from(text, (c) => c.charCodeAt(0));

/** Puts an EXIF block (and, when asked, an XMP packet naming a position) right after a JPEG's start marker. */
export function withJpegMetadata(jpeg: Uint8Array, exif: FixtureExif, xmpGps = false): Uint8Array {
  const parts = [jpeg.subarray(0, 2), segment(0xe1, concatBytes([ascii('Exif\0\0'), buildExifTiff(exif)]))];
  if (xmpGps) {
    const packet = '<x:xmpmeta><rdf:Description exif:GPSLatitude="52,30.5N" exif:GPSLongitude="13,24.0E"/></x:xmpmeta>';
    parts.push(segment(0xe1, concatBytes([ascii('http://ns.adobe.com/xap/1.0/\0'), ascii(packet)])));
  }
  parts.push(jpeg.subarray(2));
  return concatBytes(parts);
}

/** A minimal JPEG frame (headers only) of the given stored size; enough for metadata and size readers. */
export function fakeJpeg(width: number, height: number, filler = 0): Uint8Array {
  const sof = new Uint8Array([8, height >> 8, height & 0xff, width >> 8, width & 0xff, 1, 1, 0x11, 0]);
  const sos = new Uint8Array([1, 1, 0, 0, 63, 0]);
  return concatBytes([
    new Uint8Array([0xff, 0xd8]),
    segment(0xc0, sof),
    segment(0xda, sos),
    new Uint8Array(filler),
    new Uint8Array([0xff, 0xd9]),
  ]);
}
