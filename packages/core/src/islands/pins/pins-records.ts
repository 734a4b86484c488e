import {
  islandPinsCloudRecordSchema,
  islandPinsLegacyRecordSchema,
  type IslandPinsCloudRecord,
  type IslandPinsSnapshot,
  type IslandPinWrite,
} from '@lurq/schemas';
import { readStoredJson, type KeyValueStorage } from '../../storage/key-value-storage.ts';

/** Whose pins: the signed-in user on one API base. */
export interface PinsContext {
  userNo: string | null;
  apiBaseUrl: string;
}

export const cloudRecordKey = (context: PinsContext): string =>
  `@lurq/pinned_islands_cloud_v1:${encodeURIComponent(context.apiBaseUrl)}:${encodeURIComponent(context.userNo ?? '')}`;

export const legacyRecordKey = (context: PinsContext): string => `@lurq/pinned_islands_v1:${context.userNo ?? 'anon'}`;

/** The stored cloud record, or null when there is none or it does not read. */
export function readCloudRecord(storage: KeyValueStorage, context: PinsContext): Promise<IslandPinsCloudRecord | null> {
  return readStoredJson(storage, cloudRecordKey(context), islandPinsCloudRecordSchema);
}

/** The pins kept on this device for a server without the pins API (anything unreadable counts as none). */
export async function readLegacyPins(storage: KeyValueStorage, context: PinsContext): Promise<Record<string, true>> {
  return ((await readStoredJson(storage, legacyRecordKey(context), islandPinsLegacyRecordSchema)) ?? {}) as Record<
    string,
    true
  >;
}

export interface CloudState {
  snapshot: IslandPinsSnapshot;
  uncertain: boolean;
  pending: IslandPinWrite | null;
  queued: ReadonlyMap<string, boolean>;
}

export function cloudRecordText(state: CloudState): string {
  const record: IslandPinsCloudRecord = {
    confirmedCloud: true,
    snapshot: state.snapshot,
    uncertain: state.uncertain,
    pending: state.pending,
    queued: [...state.queued],
  };
  return JSON.stringify(record);
}

/** What the list shows: the server's pins, then the write in flight, then the queued changes in order. */
export function displayedPins(state: CloudState): Record<string, true> {
  const shown = new Set(Object.keys(state.snapshot.pinned));
  const apply = (conversationId: string, pinned: boolean) => {
    if (pinned) shown.add(conversationId);
    else shown.delete(conversationId);
  };
  if (state.pending) apply(state.pending.conversationId, state.pending.target);
  for (const [conversationId, pinned] of state.queued) apply(conversationId, pinned);
  return Object.fromEntries([...shown].map((id) => [id, true as const]));
}

/** Storage writes of one store, one after another in call order; failures are dropped (storage reads as absent). */
export function createWriteChain(storage: KeyValueStorage) {
  let chain: Promise<unknown> = Promise.resolve();
  return {
    write(key: string, value: string): Promise<void> {
      const next = chain.then(() => storage.setItem(key, value)).catch(() => undefined);
      chain = next;
      return next;
    },
  };
}
