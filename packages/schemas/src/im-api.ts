import { z } from 'zod';
import { imConversationNotificationSettingsSchema } from './conversation-summary.ts';
import { imMessageBatchPullResultSchema, imMessageSchema } from './im-message.ts';
import { lazySchema } from './lazy-schema.ts';

export const imEndpointUpsertResponseSchema = lazySchema(() =>
  z.object({
    endpointId: z.string().min(1),
    status: z.string().nullish(),
    serverTime: z.union([z.string(), z.number()]).nullish(),
  }),
);

/** The stored endpoint record; it counts only with all three texts and a non-empty endpoint id. */
export const imStoredEndpointSchema = lazySchema(() =>
  z.object({
    userNo: z.string(),
    installId: z.string(),
    endpointId: z.string().min(1),
  }),
);

/**
 * One batch-pull result. A result that does not parse but names its conversation becomes an "ERROR" result,
 * so one bad conversation does not fail the batch; anything else is dropped (null).
 */
export const imBatchPullEntrySchema = lazySchema(() =>
  z.unknown().transform((value) => {
    const parsed = imMessageBatchPullResultSchema.safeParse(value);
    if (parsed.success) return parsed.data;
    const conversationId =
      typeof value === 'object' && value !== null ? (value as Record<string, unknown>).conversationId : undefined;
    if (typeof conversationId === 'string' && conversationId !== '') {
      return { conversationId, status: 'ERROR' } as ImBatchPullErrorResult;
    }
    return null;
  }),
);

export interface ImBatchPullErrorResult {
  conversationId: string;
  status: 'ERROR';
}

export const imBatchPullResponseSchema = lazySchema(() =>
  z
    .object({ results: z.array(imBatchPullEntrySchema) })
    .transform((value) => ({ results: value.results.filter((entry) => entry !== null) })),
);

export const imDeleteForMeResponseSchema = lazySchema(() => z.object({ deletedMessageIds: z.array(z.string()) }));
export const imClearForMeResponseSchema = lazySchema(() => z.object({ clearedBeforeSeq: z.number() }));
export const imUpdateGroupResponseSchema = lazySchema(() => z.object({ displayName: z.string().nullish() }));
export const imReactionChangeResponseSchema = lazySchema(() =>
  z.object({ changed: z.boolean(), message: imMessageSchema.nullish() }),
);
export const imTranscribeResponseSchema = lazySchema(() => z.object({ text: z.string() }));
export const imLinkCheckResponseSchema = lazySchema(() => z.object({ allow: z.boolean() }));

/** Reply intensity of a group; its fields belong to the group settings screens, kept as given. */
export const imReplyIntensitySchema = lazySchema(() => z.looseObject({}));

/** One sticker of a catalogue group; ids are positive integers (a numeric text is accepted as one). */
export const memeSchema = lazySchema(() =>
  z.object({
    id: z.union([
      z.number().int().positive(),
      z
        .string()
        .regex(/^[1-9]\d{0,15}$/)
        .transform(Number),
    ]),
    filename: z.string().catch(''),
    url: z.string().min(1),
    source: z.literal('CUSTOM').nullish().catch(undefined),
    mediaKind: z.enum(['STATIC_IMAGE', 'MOTION']).nullish().catch(undefined),
    mediaType: z.enum(['image/webp', 'image/gif', 'image/png']).nullish().catch(undefined),
    durationMs: z.number().nonnegative().nullish().catch(undefined),
    cacheKey: z.string().nullish().catch(undefined),
  }),
);

/** A sticker that does not parse is left out of its group rather than failing the whole list. */
const memeListSchema = lazySchema(() =>
  z.array(z.unknown()).transform((values) =>
    values.flatMap((value) => {
      const parsed = memeSchema.safeParse(value);
      return parsed.success ? [parsed.data] : [];
    }),
  ),
);

export const memeGroupSchema = lazySchema(() =>
  z.object({
    id: z.union([z.number(), z.string()]),
    name: z.string().catch(''),
    iconUrl: z.string().nullish().catch(undefined),
    custom: z.boolean().nullish().catch(undefined),
    memes: memeListSchema,
  }),
);

/** GET "/api/meme/default" and "/api/meme/catalog": the list of groups. */
export const memeCatalogueSchema = lazySchema(() => z.array(memeGroupSchema));

export const customMemeUploadSessionSchema = lazySchema(() =>
  z.object({
    sessionId: z.string().min(1),
    signatures: z.object({
      media: z.object({ url: z.string().min(1), headers: z.record(z.string(), z.string()).catch({}) }),
    }),
  }),
);

export type Meme = z.output<typeof memeSchema>;
export type MemeGroup = z.output<typeof memeGroupSchema>;
export type CustomMemeUploadSession = z.output<typeof customMemeUploadSessionSchema>;

export const imNotificationSettingsUpdateSchema = lazySchema(() =>
  imConversationNotificationSettingsSchema.pick({
    level: true,
    muteUntil: true,
  }),
);

export type ImBatchPullResult = z.output<typeof imMessageBatchPullResultSchema>;
export type ImBatchPullEntry = ImBatchPullResult | ImBatchPullErrorResult;
export type ImStoredEndpoint = z.output<typeof imStoredEndpointSchema>;
