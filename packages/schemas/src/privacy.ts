import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

/** The signed-in user's private-mode settings, as read and as answered by an update. */
export const privateModeSchema = lazySchema(() =>
  z.object({
    userNo: z.string(),
    socialHidden: z.boolean(),
    oysterDisabled: z.boolean(),
    numberSearchDisabled: z.boolean(),
    hideMessageDetails: z.boolean().default(false),
    version: z.number().int().min(0),
    dockTabVisible: z.boolean().default(false),
  }),
);

export type PrivateModeSettings = z.output<typeof privateModeSchema>;

export const PRIVATE_MODE_SWITCHES = [
  'socialHidden',
  'oysterDisabled',
  'numberSearchDisabled',
  'hideMessageDetails',
] as const;

export type PrivateModeSwitch = (typeof PRIVATE_MODE_SWITCHES)[number];

export type PrivateModeChanges = Partial<Record<PrivateModeSwitch, boolean>>;

/** An update: the version it was based on and at least one switch; nothing else is sent. */
export const privateModeUpdateSchema = lazySchema(() =>
  z
    .strictObject({
      expectedVersion: z.number().int().min(0),
      socialHidden: z.boolean().optional(),
      oysterDisabled: z.boolean().optional(),
      numberSearchDisabled: z.boolean().optional(),
      hideMessageDetails: z.boolean().optional(),
    })
    .refine((update) => PRIVATE_MODE_SWITCHES.some((name) => update[name] !== undefined), {
      message: 'at least one setting must change',
    }),
);

export type PrivateModeUpdate = z.output<typeof privateModeUpdateSchema>;

/** Whether some member of an island has taken it out of the island game. */
export const islandPrivacySchema = lazySchema(() =>
  z.object({
    spaceNo: z.string(),
    protectedByPrivateMode: z.boolean(),
  }),
);

export type IslandPrivacy = z.output<typeof islandPrivacySchema>;

export const socialContentKindSchema = lazySchema(() => z.enum(['POST', 'COMMENT']));
export type SocialContentKind = z.output<typeof socialContentKindSchema>;

/** One page of the user's own public posts or comments. */
export const socialContentSchema = lazySchema(() =>
  z.object({
    items: z.array(
      z.object({
        id: z.number(),
        kind: socialContentKindSchema,
        title: z.string().nullish(),
        content: z.string(),
        images: z.array(z.string()),
        status: z.string(),
        createdAt: z.string(),
      }),
    ),
    nextCursor: z.string().nullable(),
  }),
);

export type SocialContentPage = z.output<typeof socialContentSchema>;
