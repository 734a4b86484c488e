import { resolveApiBaseUrl } from '@lurq/core';

/** Deadlines belong to one backend and one destination; no destination, no key. */
export function cooldownKey(destination: string | null): string | null {
  return destination === null ? null : `${resolveApiBaseUrl()}|${destination}`;
}
