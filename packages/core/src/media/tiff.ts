import { ByteReader } from './bytes.ts';

const TYPE_SIZES: Readonly<Record<number, number>> = {
  1: 1,
  2: 1,
  3: 2,
  4: 4,
  5: 8,
  6: 1,
  7: 1,
  8: 2,
  9: 4,
  10: 8,
  11: 4,
  12: 8,
};
const MAX_ENTRIES = 1000;

export interface TiffEntry {
  tag: number;
  type: number;
  count: number;
  /** Absolute offset of the 12-byte entry. */
  entryOffset: number;
  /** Absolute offset of the value (inside the entry when it fits in 4 bytes). */
  valueOffset: number;
  size: number;
  inline: boolean;
}

/** A TIFF structure (the body of an EXIF block) starting at `start` of `bytes`. */
export class Tiff {
  readonly reader: ByteReader;

  private constructor(
    readonly bytes: Uint8Array,
    readonly start: number,
    littleEndian: boolean,
  ) {
    this.reader = new ByteReader(bytes, littleEndian);
  }

  static parse(bytes: Uint8Array, start: number): Tiff | null {
    if (start + 8 > bytes.length) return null;
    const order = String.fromCharCode(bytes[start]!, bytes[start + 1]!);
    if (order !== 'II' && order !== 'MM') return null;
    const tiff = new Tiff(bytes, start, order === 'II');
    return tiff.reader.u16(start + 2) === 42 ? tiff : null;
  }

  get firstIfd(): number {
    return this.start + this.reader.u32(this.start + 4);
  }

  /** Absolute offset of a TIFF-relative offset. */
  at(relative: number): number {
    return this.start + relative;
  }

  entries(ifd: number): TiffEntry[] {
    const count = this.reader.u16(ifd);
    if (count > MAX_ENTRIES) throw new RangeError('implausible directory');
    const entries: TiffEntry[] = [];
    for (let i = 0; i < count; i += 1) {
      const entryOffset = ifd + 2 + i * 12;
      const tag = this.reader.u16(entryOffset);
      const type = this.reader.u16(entryOffset + 2);
      const valueCount = this.reader.u32(entryOffset + 4);
      const size = (TYPE_SIZES[type] ?? 1) * valueCount;
      const inline = size <= 4;
      const valueOffset = inline ? entryOffset + 8 : this.at(this.reader.u32(entryOffset + 8));
      entries.push({ tag, type, count: valueCount, entryOffset, valueOffset, size, inline });
    }
    return entries;
  }

  find(ifd: number, tag: number): TiffEntry | undefined {
    return this.entries(ifd).find((entry) => entry.tag === tag);
  }

  /** The first value of a SHORT or LONG entry. */
  integer(entry: TiffEntry): number {
    return entry.type === 3 ? this.reader.u16(entry.valueOffset) : this.reader.u32(entry.valueOffset);
  }

  text(entry: TiffEntry): string {
    return this.reader.ascii(entry.valueOffset, Math.min(entry.count, 256)).replace(/\0+$/, '');
  }

  rationals(entry: TiffEntry): number[] {
    const values: number[] = [];
    for (let i = 0; i < Math.min(entry.count, 8); i += 1) {
      const numerator = this.reader.u32(entry.valueOffset + i * 8);
      const denominator = this.reader.u32(entry.valueOffset + i * 8 + 4);
      values.push(denominator === 0 ? Number.NaN : numerator / denominator);
    }
    return values;
  }

  /** The directory a pointer tag of this one leads to, or null. */
  subIfd(ifd: number, tag: number): number | null {
    const entry = this.find(ifd, tag);
    return entry ? this.at(this.integer(entry)) : null;
  }
}

export const TAG = {
  make: 0x010f,
  model: 0x0110,
  orientation: 0x0112,
  exifIfd: 0x8769,
  gpsIfd: 0x8825,
  dateTimeOriginal: 0x9003,
  offsetTimeOriginal: 0x9011,
  pixelX: 0xa002,
  pixelY: 0xa003,
} as const;
