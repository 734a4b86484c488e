const NAIVE = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2}(\.\d+)?)?$/;

let naiveOffset = 'Z';

/** Zone given to server timestamps that carry none: "Z" overseas, "+08:00" in the cn edition. */
export function configureNaiveTimestampOffset(offset: 'Z' | '+08:00'): void {
  naiveOffset = offset;
}

/** Milliseconds since 1970 of a server timestamp, or null when it is not one. */
export function parseServerTimestamp(text: string | null | undefined): number | null {
  if (!text) return null;
  const value = Date.parse(NAIVE.test(text) ? text + naiveOffset : text);
  return Number.isNaN(value) ? null : value;
}
