import { z } from 'zod';
import { parseLenientList } from './lenient.ts';
import { lazySchema } from './lazy-schema.ts';

const id = lazySchema(() =>
  z
    .string()
    .min(1)
    .refine((text) => text.trim() === text, 'no surrounding blanks'),
);
const count = lazySchema(() => z.number().int().nonnegative().max(Number.MAX_SAFE_INTEGER));
/** Unknown enumeration values read as null, so a new server value never breaks the summary. */
const enumOrNull = <T extends [string, ...string[]]>(values: T) =>
  z.unknown().transform((value) => (values.includes(value as string) ? (value as T[number]) : null));

/** Data of the realtime event "big_octopus.changed"; the stand-in sends exactly this. */
export const bigOctopusChangedSchema = lazySchema(() =>
  z.object({
    conversationId: id,
    highWatermark: count,
  }),
);
export type BigOctopusChanged = z.infer<typeof bigOctopusChangedSchema>;

export const bigOctopusParticipantSchema = lazySchema(() =>
  z.object({
    participantId: id,
    participantType: enumOrNull(['NATURAL_USER', 'AI_AGENT']),
    role: enumOrNull(['OWNER', 'MEMBER']),
    displayName: z.string().nullish(),
  }),
);

export const bigOctopusConversationSchema = lazySchema(() =>
  z.object({
    conversationId: id.nullish(),
    conversationType: enumOrNull(['BIG_OCTOPUS']),
    title: z.string().nullish(),
    avatarKey: z.string().nullish(),
    myParticipantId: id.nullish(),
    participants: z.unknown().transform((value) => parseLenientList(bigOctopusParticipantSchema, value)),
    unreadCount: count.catch(0),
    lastReadSeq: count.catch(0),
    highWatermark: count.catch(0),
    clearedBeforeSeq: count.catch(0),
    lastMessagePreview: z.string().nullish(),
    lastMessageAt: z.string().nullish(),
    notificationLevel: enumOrNull(['ALL', 'NONE']),
    settingsVersion: count.catch(0),
  }),
);
export type BigOctopusConversation = z.infer<typeof bigOctopusConversationSchema>;

export const bigOctopusMessageSchema = lazySchema(() =>
  z.object({
    messageId: id,
    conversationId: id,
    conversationSeq: count,
    clientMessageId: z.string().nullish(),
    senderParticipantId: id,
    messageType: z.literal('TEXT'),
    displayPayload: z.object({ text: z.string() }),
    serverReceivedAt: z.string().nullish(),
    notificationEligible: z.boolean().catch(false),
  }),
);
export type BigOctopusMessage = z.infer<typeof bigOctopusMessageSchema>;

export const bigOctopusPageSchema = lazySchema(() =>
  z.object({
    items: z.unknown().transform((value) => parseLenientList(bigOctopusMessageSchema, value)),
    nextBeforeSeq: count.nullish(),
    nextAfterSeq: count.nullish(),
    hasMore: z.boolean().catch(false),
    highWatermark: count.nullish(),
    clearedBeforeSeq: count.nullish(),
  }),
);
export type BigOctopusPage = z.infer<typeof bigOctopusPageSchema>;

export const bigOctopusSendResultSchema = lazySchema(() =>
  z.object({
    message: z.unknown().transform((value) => bigOctopusMessageSchema.safeParse(value).data ?? null),
    deduplicated: z.boolean().catch(false),
  }),
);

export const bigOctopusWatermarksSchema = lazySchema(() =>
  z.object({
    ackedSeq: count.nullish(),
    lastReadSeq: count.nullish(),
    readSeq: count.nullish(),
    clearedBeforeSeq: count.nullish(),
  }),
);
export type BigOctopusWatermarks = z.infer<typeof bigOctopusWatermarksSchema>;

export const bigOctopusNotificationSettingsSchema = lazySchema(() =>
  z.object({
    conversationId: id,
    notificationSettings: z.object({ level: z.enum(['ALL', 'NONE']), version: count }),
  }),
);
