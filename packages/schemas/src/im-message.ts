import { z } from 'zod';
import { imLenientImageSchema, imQuotedVideoSchema } from './im-media.ts';
import { lazySchema } from './lazy-schema.ts';

/** A text as given, or epoch seconds turned into an ISO 8601 UTC text. */
export const imMessageTimestampSchema = lazySchema(() =>
  z.union([z.string(), z.number()]).transform((value, ctx) => {
    if (typeof value === 'string') return value;
    const date = Number.isFinite(value) ? new Date(value * 1000) : new Date(Number.NaN);
    if (Number.isNaN(date.getTime())) {
      ctx.addIssue({ code: 'custom', message: 'Invalid epoch timestamp' });
      return z.NEVER;
    }
    return date.toISOString();
  }),
);

export const imMessageStatusSchema = lazySchema(() => z.enum(['NORMAL', 'EDITED', 'RECALLED', 'DELETED', 'REDACTED']));
export const quoteStateSchema = lazySchema(() => z.enum(['AVAILABLE', 'RECALLED', 'UNAVAILABLE']));

const shareCardPreviewSchema = lazySchema(() => z.object({ senderName: z.string().nullish(), text: z.string() }));

export const imQuotedMessageSchema = lazySchema(() =>
  z.object({
    messageId: z.string(),
    currentVersion: z.number().nullish(),
    conversationSeq: z.number().nullish(),
    senderParticipantId: z.string().nullish(),
    senderDisplayName: z.string().nullish(),
    messageType: z.string().nullish(),
    sourceDisplayStatus: imMessageStatusSchema.nullish(),
    quoteState: quoteStateSchema,
    contentPreview: z.string().nullish(),
    shareCardPreview: shareCardPreviewSchema.optional().catch(undefined),
    mediaDeferred: z.boolean().nullish(),
    image: imLenientImageSchema.optional(),
    video: imQuotedVideoSchema.nullish().catch(null),
  }),
);

export const imReactionParticipantSchema = lazySchema(() =>
  z.object({ participantId: z.string(), displayName: z.string() }),
);

export const imReactionSchema = lazySchema(() =>
  z.object({
    reactionTypeId: z.string(),
    count: z.number(),
    emoji: z.string().nullish(),
    assetUrl: z.string().nullish(),
    labelCn: z.string().nullish(),
    labelUs: z.string().nullish(),
    participants: z.array(imReactionParticipantSchema),
  }),
);

export const imReactionCatalogSchema = lazySchema(() =>
  z.object({
    enabled: z.boolean(),
    types: z.array(
      z.object({
        id: z.string(),
        renderType: z.string(),
        label: z.string(),
        description: z.string(),
        emoji: z.string().nullish(),
        assetUrl: z.string().nullish(),
        aliases: z.array(z.string()).nullish(),
        labelCn: z.string().nullish(),
        labelUs: z.string().nullish(),
      }),
    ),
  }),
);

export const imMessageSchema = lazySchema(() =>
  z.object({
    messageId: z.string(),
    clientMessageId: z.string().nullish(),
    conversationId: z.string(),
    conversationSeq: z.number(),
    senderParticipantId: z.string().nullish(),
    senderEndpointId: z.string().nullish(),
    messageType: z.string(),
    currentVersion: z.number().nullish(),
    displayStatus: z.string().nullish(),
    displayPayload: z.record(z.string(), z.unknown()).nullish(),
    displayTextPreview: z.string().nullish(),
    serverReceivedAt: imMessageTimestampSchema.nullish(),
    editedAt: imMessageTimestampSchema.nullish(),
    recalledAt: imMessageTimestampSchema.nullish(),
    reactionVersion: z.number().nullish(),
    reactions: z.array(imReactionSchema).nullish(),
    deduplicated: z.boolean().nullish(),
    quotedMessageId: z.string().nullish(),
    quotedMessage: imQuotedMessageSchema.nullish(),
  }),
);

export const imMessagePageSchema = lazySchema(() =>
  z.object({
    items: z.array(imMessageSchema),
    nextCursor: z.string().nullish(),
    hasMore: z.boolean().nullish(),
  }),
);

export const imMessageAroundPageSchema = lazySchema(() =>
  z.object({
    items: z.array(imMessageSchema),
    hasMoreBefore: z.boolean(),
    hasMoreAfter: z.boolean(),
  }),
);

export const imMessageBatchResponseSchema = lazySchema(() => z.array(imMessageSchema));

export const imParticipantItemSchema = lazySchema(() =>
  z.object({
    participantId: z.string(),
    participantType: z.string(),
    role: z.string().nullish(),
    displayName: z.string().nullish(),
    personNo: z.string().nullish(),
    avatar: z.string().nullish(),
    avatarFrame: z.string().nullish(),
  }),
);

export const imParticipantListSchema = lazySchema(() =>
  z.object({
    myParticipantId: z.string(),
    participants: z.array(imParticipantItemSchema),
  }),
);

// A result that is not "OK" (or a pull without participants) carries no items or participants.
export const imMessageBatchPullResultSchema = lazySchema(() =>
  z.object({
    conversationId: z.string(),
    status: z.string(),
    items: z
      .array(imMessageSchema)
      .nullish()
      .transform((v) => v ?? []),
    hasMore: z
      .boolean()
      .nullish()
      .transform((v) => v ?? false),
    myParticipantId: z.string().nullish(),
    participants: z.array(imParticipantItemSchema).nullish(),
  }),
);

export type ImMessage = z.output<typeof imMessageSchema>;
export type ImQuotedMessage = z.output<typeof imQuotedMessageSchema>;
export type ImReaction = z.output<typeof imReactionSchema>;
export type ImMessagePage = z.output<typeof imMessagePageSchema>;
export type ImParticipantItem = z.output<typeof imParticipantItemSchema>;
export type ImParticipantList = z.output<typeof imParticipantListSchema>;
export type ImMessageAroundPage = z.output<typeof imMessageAroundPageSchema>;
