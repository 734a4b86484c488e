import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

export const ATTACHMENT_SCENES = [
  'message_image',
  'message_video',
  'message_audio',
  'user_avatar',
  'user_upload',
  'onboarding',
  'dock_image',
  'moment_image',
] as const;
export type AttachmentScene = (typeof ATTACHMENT_SCENES)[number];

export const MESSAGE_VIDEO_MAX_BYTES = 52_428_800;

const requiredText = lazySchema(() => z.string().trim().min(1));

export const uploadSignatureResponseSchema = lazySchema(() =>
  z.object({
    host: requiredText,
    objectKey: requiredText,
    policy: requiredText,
    signature: requiredText,
    accessKeyId: requiredText,
    signUrl: z.string().nullish(),
  }),
);

/** Photo metadata sent with an image message; every field optional. */
export const imImageExifSchema = lazySchema(() =>
  z.object({
    takenAt: z.string().max(40).optional(),
    gps: z
      .object({
        lat: z.number().min(-90).max(90),
        lng: z.number().min(-180).max(180),
        alt: z.number().optional(),
      })
      .optional(),
    make: z.string().min(1).max(64).optional(),
    model: z.string().min(1).max(64).optional(),
    orientation: z.number().int().min(1).max(8).optional(),
    width: z.number().int().positive().optional(),
    height: z.number().int().positive().optional(),
    bytes: z.number().int().positive().optional(),
  }),
);

export type UploadSignature = z.output<typeof uploadSignatureResponseSchema>;
export type ImImageExif = z.output<typeof imImageExifSchema>;
