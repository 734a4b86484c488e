const ID_ALPHABET = '0123456789abcdefghijklmnopqrstuvwxyz';
let idCounter = 0;

function randomBase36(length: number): string {
  const bytes = new Uint8Array(length);
  globalThis.crypto.getRandomValues(bytes);
  let text = '';
  for (const byte of bytes) text += ID_ALPHABET[byte % ID_ALPHABET.length];
  return text;
}

/** A frame id unique within this page: time, a page-wide counter and a random tail. */
export function createRealtimeId(nowMs: number): string {
  idCounter += 1;
  return `web-${Math.trunc(nowMs).toString(36)}-${idCounter}-${randomBase36(8)}`;
}
