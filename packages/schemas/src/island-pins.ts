import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

const revision = lazySchema(() => z.number().int().nonnegative());

/** The server's pins of one account: a revision that grows with every change, and the pinned group conversations. */
export const islandPinsSnapshotSchema = lazySchema(() =>
  z.object({
    revision,
    /** Group conversation id -> its pin mark (a whole number >= 0). */
    pinned: z.record(z.string().min(1), z.number().int().nonnegative()),
  }),
);

/** One pin change: only these two fields, nothing else. */
export const islandPinUpdateSchema = lazySchema(() =>
  z.strictObject({ pinned: z.boolean(), expectedRevision: revision }),
);

const pinWrite = lazySchema(() =>
  z.object({ conversationId: z.string().min(1), target: z.boolean(), expectedRevision: revision }),
);

/** What the device keeps of the pins once the server has confirmed it offers them. */
export const islandPinsCloudRecordSchema = lazySchema(() =>
  z.object({
    confirmedCloud: z.literal(true),
    snapshot: islandPinsSnapshotSchema,
    uncertain: z.boolean(),
    /** The write that was in flight, or null. */
    pending: pinWrite.nullable(),
    /** Changes the user asked for that were not written yet, in order. */
    queued: z.array(z.tuple([z.string().min(1), z.boolean()])),
  }),
);

/** Pins of a server without the pins API, kept on this device only. */
export const islandPinsLegacyRecordSchema = lazySchema(() =>
  z
    .record(z.string(), z.unknown())
    .transform((map) => Object.fromEntries(Object.entries(map).filter(([id, value]) => id !== '' && value === true))),
);

export type IslandPinsSnapshot = z.output<typeof islandPinsSnapshotSchema>;
export type IslandPinUpdate = z.output<typeof islandPinUpdateSchema>;
export type IslandPinWrite = z.output<typeof pinWrite>;
export type IslandPinsCloudRecord = z.output<typeof islandPinsCloudRecordSchema>;
