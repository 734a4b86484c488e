/** Big- or little-endian reads over a byte array; every read is bounds-checked (a short file throws). */
export class ByteReader {
  constructor(
    readonly bytes: Uint8Array,
    readonly littleEndian = false,
  ) {}

  private check(offset: number, size: number): void {
    if (offset < 0 || offset + size > this.bytes.length) throw new RangeError('read past the end of the image');
  }

  u8(offset: number): number {
    this.check(offset, 1);
    return this.bytes[offset]!;
  }

  u16(offset: number): number {
    this.check(offset, 2);
    const a = this.bytes[offset]!;
    const b = this.bytes[offset + 1]!;
    return this.littleEndian ? a | (b << 8) : (a << 8) | b;
  }

  u32(offset: number): number {
    this.check(offset, 4);
    const [a, b, c, d] = [0, 1, 2, 3].map((i) => this.bytes[offset + i]!) as [number, number, number, number];
    return this.littleEndian
      ? (a | (b << 8) | (c << 16) | (d << 24)) >>> 0
      : ((a << 24) | (b << 16) | (c << 8) | d) >>> 0;
  }

  ascii(offset: number, length: number): string {
    this.check(offset, length);
    let text = '';
    for (let i = 0; i < length; i += 1) text += String.fromCharCode(this.bytes[offset + i]!);
    return text;
  }
}

export function asciiAt(bytes: Uint8Array, offset: number, text: string): boolean {
  if (offset < 0 || offset + text.length > bytes.length) return false;
  for (let i = 0; i < text.length; i += 1) if (bytes[offset + i] !== text.charCodeAt(i)) return false;
  return true;
}

export function indexOfAscii(bytes: Uint8Array, text: string, from = 0, to = bytes.length): number {
  const end = Math.min(to, bytes.length) - text.length;
  for (let i = from; i <= end; i += 1) if (asciiAt(bytes, i, text)) return i;
  return -1;
}

export function concatBytes(parts: readonly Uint8Array[]): Uint8Array {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let offset = 0;
  for (const part of parts) {
    out.set(part, offset);
    offset += part.length;
  }
  return out;
}
