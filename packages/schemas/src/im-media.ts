import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

const IMAGE_STATES = ['pending', 'ready', 'unavailable_retrying', 'unavailable'] as const;
export type ImImageState = (typeof IMAGE_STATES)[number];

const imageStateSchema = lazySchema(() =>
  z.string().transform((s): ImImageState => {
    return (IMAGE_STATES as readonly string[]).includes(s) ? (s as ImImageState) : 'unavailable';
  }),
);

const trimmedText = lazySchema(() => z.string().trim().min(1));
const positive = lazySchema(() => z.number().positive());

const rawImageSchema = lazySchema(() =>
  z.object({
    url: trimmedText.nullish(),
    objectKey: z.string().nullish(),
    width: positive.nullish(),
    height: positive.nullish(),
    mediaId: trimmedText.nullish(),
    state: imageStateSchema.nullish(),
    mediaRevision: z.number().int().nonnegative().nullish(),
    mime: z.string().nullish(),
  }),
);

export interface ImPlainImage {
  url: string;
  objectKey?: string | null;
  width?: number | null;
  height?: number | null;
}

export interface ImStatefulImage {
  mediaId: string;
  state?: ImImageState;
  mediaRevision?: number;
  url?: string;
  objectKey?: string | null;
  width?: number | null;
  height?: number | null;
  mime?: string | null;
}

export type ImImage = ImPlainImage | ImStatefulImage;

export const imImageSchema = lazySchema(() =>
  rawImageSchema
    .superRefine((img, ctx) => {
      const state = img.state ?? undefined;
      if ((state === undefined || state === 'ready') && !img.url) {
        ctx.addIssue({ code: 'custom', message: 'Ready images require a URL', path: ['url'] });
      }
      if (state !== undefined) {
        const revisionNeeded = state !== 'unavailable';
        if (!img.mediaId || (revisionNeeded && img.mediaRevision == null)) {
          ctx.addIssue({ code: 'custom', message: 'Stateful images require media identity and revision' });
        }
      }
    })
    .transform((img): ImImage => {
      if (!img.mediaId && img.state == null) {
        return { url: img.url as string, objectKey: img.objectKey, width: img.width, height: img.height };
      }
      const out: ImStatefulImage = { mediaId: img.mediaId as string };
      if (img.state != null) out.state = img.state;
      if (img.mediaRevision != null) out.mediaRevision = img.mediaRevision;
      // A stateful image that is not ready must not be shown from a stale address.
      if (img.url && (img.state == null || img.state === 'ready')) out.url = img.url;
      if (img.objectKey !== undefined) out.objectKey = img.objectKey;
      if (img.width !== undefined) out.width = img.width;
      if (img.height !== undefined) out.height = img.height;
      if (img.mime !== undefined) out.mime = img.mime;
      return out;
    }),
);

function carriesMediaIdentity(value: unknown): boolean {
  if (typeof value !== 'object' || value === null) return false;
  const record = value as Record<string, unknown>;
  return record.mediaId != null || record.state != null;
}

/** Image of a quoted message: a broken stateful image reads as null instead of failing the quote. */
export const imLenientImageSchema = lazySchema(() =>
  z.unknown().transform((value, ctx): ImImage | null | undefined => {
    if (value === undefined || value === null) return value;
    if (carriesMediaIdentity(value)) {
      const result = imImageSchema.safeParse(value);
      return result.success && 'mediaId' in result.data ? result.data : null;
    }
    const result = imImageSchema.safeParse(value);
    if (!result.success) {
      for (const issue of result.error.issues)
        ctx.addIssue({ code: 'custom', message: issue.message, path: issue.path });
      return z.NEVER;
    }
    return result.data;
  }),
);

const durationSchema = lazySchema(() =>
  z.union([z.number(), z.string().trim().min(1)]).transform((v, ctx) => {
    const n = typeof v === 'number' ? v : Number(v);
    if (!Number.isFinite(n) || n <= 0) {
      ctx.addIssue({ code: 'custom', message: 'Invalid duration' });
      return z.NEVER;
    }
    return n;
  }),
);

export const imQuotedVideoSchema = lazySchema(() =>
  z.object({
    url: trimmedText,
    thumbnailUrl: trimmedText.nullish(),
    thumbnailObjectKey: z.string().nullish(),
    objectKey: z.string().nullish(),
    width: positive.nullish(),
    height: positive.nullish(),
    durationMs: durationSchema.nullish(),
  }),
);

export const imMediaChangedNotificationSchema = lazySchema(() =>
  z.object({
    messageId: z.string(),
    mediaChanged: z.object({ mediaId: z.string(), mediaRevision: z.number().int().nonnegative() }),
  }),
);

export const imMessageMediaSchema = lazySchema(() => z.object({ messageId: z.string(), image: imImageSchema }));
export const imMessageMediaResponseSchema = lazySchema(() => z.object({ items: z.array(imMessageMediaSchema) }));

export type ImQuotedVideo = z.output<typeof imQuotedVideoSchema>;
export type ImMessageMedia = z.output<typeof imMessageMediaSchema>;
