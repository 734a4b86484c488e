import type { KeyValueStorage } from '../storage/key-value-storage.ts';

export const BIG_OCTOPUS_ENTRY_DEFAULT_HEIGHT = 80;
export const BIG_OCTOPUS_ENTRY_GAP = 16;
const MAX_HEIGHT = 2048;
const HINT_PREFIX = '@lurq/big_octopus_entry_hint_v1:';
const READ_WAIT_MS = 300;

async function sha256Hex(text: string): Promise<string> {
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
  return [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

/** The storage key of the entry row's remembered height for a user on an API base. */
export async function bigOctopusEntryHintKey(userNo: string, baseUrl: string): Promise<string> {
  return HINT_PREFIX + (await sha256Hex(JSON.stringify([userNo, baseUrl])));
}

const validHeight = (height: unknown): height is number =>
  typeof height === 'number' &&
  Number.isFinite(height) &&
  height >= BIG_OCTOPUS_ENTRY_DEFAULT_HEIGHT &&
  height <= MAX_HEIGHT;

/** The entry row's remembered height, so the conversation list does not jump while the summary loads. */
export function createBigOctopusEntryHints(storage: KeyValueStorage) {
  return {
    /** The remembered height, or null; gives up after 300 ms so the list never waits on storage. */
    async read(userNo: string, baseUrl: string): Promise<number | null> {
      const reading = (async () => {
        const text = await storage.getItem(await bigOctopusEntryHintKey(userNo, baseUrl));
        const value: unknown = text === null ? null : JSON.parse(text);
        const height = value && typeof value === 'object' ? (value as { height?: unknown }).height : null;
        return validHeight(height) ? height : null;
      })().catch(() => null);
      const late = new Promise<null>((resolve) => setTimeout(() => resolve(null), READ_WAIT_MS));
      return Promise.race([reading, late]);
    },
    async record(userNo: string, baseUrl: string, height: number): Promise<void> {
      if (!validHeight(height) || height <= BIG_OCTOPUS_ENTRY_DEFAULT_HEIGHT) return;
      const key = await bigOctopusEntryHintKey(userNo, baseUrl);
      await storage.setItem(key, JSON.stringify({ key, height: Math.round(height) })).catch(() => undefined);
    },
    async forget(userNo: string, baseUrl: string): Promise<void> {
      await storage.removeItem(await bigOctopusEntryHintKey(userNo, baseUrl)).catch(() => undefined);
    },
  };
}

export type BigOctopusEntryHints = ReturnType<typeof createBigOctopusEntryHints>;
