import { z } from 'zod';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { lazySchema } from '@lurq/schemas';

interface RandomSource {
  randomUUID?: () => string;
  getRandomValues?: <T extends ArrayBufferView>(array: T) => T;
}

/** Thrown where the system random source is missing: a guessable id could deduplicate another message away. */
export class RandomSourceUnavailableError extends Error {
  override readonly name = 'RandomSourceUnavailableError';
  readonly code = 'random_unavailable';

  constructor() {
    super('No cryptographic random source for client message ids');
  }
}

function uuidFromBytes(bytes: Uint8Array): string {
  bytes[6] = ((bytes[6] ?? 0) & 0x0f) | 0x40;
  bytes[8] = ((bytes[8] ?? 0) & 0x3f) | 0x80;
  const hex = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** A random version-4 UUID in lower-case hex, from the system random source only. */
export function createClientMessageId(random: RandomSource | undefined = globalThis.crypto): string {
  if (random?.randomUUID) return random.randomUUID().toLowerCase();
  if (random?.getRandomValues) return uuidFromBytes(random.getRandomValues(new Uint8Array(16)));
  throw new RandomSourceUnavailableError();
}

export const IM_INSTALL_ID_KEY = 'lurq.im.installId';
const installIdSchema = lazySchema(() => z.string().regex(/^app-[0-9a-f-]{36}$/));

/** The install id: "app-" and a UUID, created once and kept. */
export async function ensureInstallId(storage: KeyValueStorage, random?: RandomSource): Promise<string> {
  const stored = installIdSchema.safeParse(await storage.getItem(IM_INSTALL_ID_KEY));
  if (stored.success) return stored.data;
  const created = `app-${createClientMessageId(random)}`;
  await storage.setItem(IM_INSTALL_ID_KEY, created);
  return created;
}
