import { z } from 'zod';
import { imQuotedMessageSchema } from './im-message.ts';
import { imImageExifSchema } from './upload.ts';
import { lazySchema } from './lazy-schema.ts';

/**
 * Sends that outlive the chat screen and a restart, kept per account. Only what can be sent again without the
 * local file is kept: texts, stickers, and media whose upload finished (with the stored object's record).
 */
const buildBase = () => ({
  conversationId: z.string().min(1),
  clientMessageId: z.string().min(1),
  createdAt: z.number(),
  /** "sending" was in flight when the page went away; "failed" waits for the user's Retry. */
  state: z.enum(['sending', 'failed']),
  retryable: z.boolean().optional(),
  senderParticipantId: z.string().min(1).optional(),
  quotedMessageId: z.string().min(1).optional(),
  quotedMessage: imQuotedMessageSchema.optional().catch(undefined),
});

// The fields every kind shares, built with the first kind's schema rather than at load: the quoted message's schema
// among them is a large one.
let baseShape: ReturnType<typeof buildBase> | undefined;
const base = () => (baseShape ??= buildBase());

const text = lazySchema(() =>
  z.object({
    ...base(),
    kind: z.literal('text'),
    text: z.string().min(1),
    ext: z.record(z.string(), z.unknown()).optional(),
  }),
);

const uploadedImage = lazySchema(() =>
  z.object({
    url: z.string().min(1),
    objectKey: z.string().min(1),
    width: z.number().positive().optional(),
    height: z.number().positive().optional(),
    exif: imImageExifSchema.optional().catch(undefined),
  }),
);

const image = lazySchema(() => z.object({ ...base(), kind: z.literal('image'), remote: uploadedImage }));

const video = lazySchema(() =>
  z.object({
    ...base(),
    kind: z.literal('video'),
    remote: z.object({
      url: z.string().min(1),
      objectKey: z.string().min(1),
      thumbnailObjectKey: z.string().nullish(),
      thumbnailUrl: z.string().nullish(),
      width: z.number().positive().nullish(),
      height: z.number().positive().nullish(),
      durationMs: z.number().positive().nullish(),
    }),
  }),
);

/** A voice either uploaded (`remote`) or still only recorded: its file then waits in the pending file store. */
const voice = lazySchema(() =>
  z
    .object({
      ...base(),
      kind: z.literal('voice'),
      remote: z
        .object({ url: z.string().min(1), objectKey: z.string().min(1), durationMs: z.number().nonnegative() })
        .optional(),
      durationMs: z.number().positive().optional(),
      keptFile: z.literal(true).optional(),
    })
    .refine((record) => record.remote !== undefined || (record.keptFile === true && record.durationMs !== undefined)),
);

export const stickerRefSchema = lazySchema(() =>
  z.union([
    z.object({
      source: z.enum(['PRESET', 'CUSTOM']),
      // meme ids are positive integers; sends kept by an earlier version hold them as digits
      memeId: z.union([
        z.number().int().positive(),
        z
          .string()
          .regex(/^[1-9]\d{0,15}$/)
          .transform(Number),
      ]),
    }),
    z.object({ source: z.literal('RANDOM'), kind: z.enum(['rps', 'dice', 'food']) }),
  ]),
);

const sticker = lazySchema(() =>
  z.object({
    ...base(),
    kind: z.literal('sticker'),
    sticker: stickerRefSchema,
    url: z.string().optional(),
  }),
);

export const persistedPendingSendSchema = lazySchema(() =>
  z.discriminatedUnion('kind', [text, image, video, voice, sticker]),
);

export type PersistedPendingSend = z.output<typeof persistedPendingSendSchema>;
export type StickerRef = z.output<typeof stickerRefSchema>;
export type UploadedImageRecord = z.output<typeof uploadedImage>;
