import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

const text = lazySchema(() => z.string().nullish().catch(null));

/** How a person appears in every friend record and on cards. */
export const publicProfileCardSchema = lazySchema(() =>
  z.object({
    userNo: z.string().min(1),
    lurqNo: z.string().nullish(),
    nickname: z.string(),
    avatar: z.string().nullish(),
    avatarFrame: z.string().nullish(),
  }),
);

export const CARD_GENDERS = ['FEMALE', 'MALE', 'NON_BINARY', 'HIDDEN'] as const;

const visibilitySchema = lazySchema(() =>
  z.object({
    gender: z.boolean().optional(),
    birthday: z.boolean().optional(),
    mbti: z.boolean().optional(),
    city: z.boolean().optional(),
    school: z.boolean().optional(),
  }),
);

export const cardBasicSchema = lazySchema(() =>
  z.object({
    gender: z.enum(CARD_GENDERS).nullish().catch(null),
    birthday: text,
    mbti: text,
    city: text,
    school: text,
    visibility: visibilitySchema.nullish(),
  }),
);

export const cardSignSchema = lazySchema(() => z.object({ goal: text, motto: text, about: text }));

export const userCardTagSchema = lazySchema(() =>
  z.object({
    id: z.number(),
    module: z.string(),
    field: z.string(),
    tagTitle: z.string(),
    originTitle: text,
    tagDesc: text,
    evidence: text,
    subtitle: text,
    confidence: z.enum(['high', 'medium']).nullish().catch(null),
    source: z.enum(['INSIGHT', 'LIBRARY', 'CUSTOM']),
    status: z.enum(['NEW', 'SEEN', 'ADOPTED', 'DISMISSED', 'EXPIRED']),
    createdAt: text,
  }),
);

/** The own profile card of GET "/api/me/card". */
export const userCardSchema = lazySchema(() =>
  z.object({
    basic: cardBasicSchema,
    basicSettingsSupported: z.boolean().optional(),
    sign: cardSignSchema,
    picks: z.array(z.number()),
    theme: z.string(),
    title: z.string().nullable(),
    tags: z.array(userCardTagSchema),
    newCount: z.number(),
    ipRegion: z.string().nullish(),
  }),
);

export const FRIEND_STATES = ['NONE', 'FRIENDS', 'PENDING_SENT', 'SELF', 'BLOCKED'] as const;
export type FriendState = (typeof FRIEND_STATES)[number];

const guestTagSchema = lazySchema(() => z.object({ id: z.number(), title: z.string(), subtitle: text }));

/**
 * Another user's card (GET "/api/dock-users/{userNo}/card"), read leniently: optional parts that do not parse
 * read as empty, tags one by one; only a missing or broken public card fails the whole answer.
 */
export const guestCardSchema = lazySchema(() =>
  z.object({
    card: publicProfileCardSchema,
    friendState: z.enum(FRIEND_STATES).catch('NONE'),
    conversationId: text,
    vitals: z
      .object({
        gender: z.enum(CARD_GENDERS).nullish().catch(null),
        mbti: text,
        city: text,
        school: text,
        zodiac: text,
      })
      .nullish()
      .catch(null),
    sign: cardSignSchema.nullish().catch(null),
    tags: z
      .array(z.unknown())
      .catch([])
      .default([])
      .transform((items) => items.flatMap((item) => guestTagSchema.safeParse(item).data ?? [])),
    ipRegion: text,
  }),
);

export type PublicProfileCard = z.output<typeof publicProfileCardSchema>;
export type CardGender = (typeof CARD_GENDERS)[number];
export type CardBasic = z.output<typeof cardBasicSchema>;
export type UserCardTag = z.output<typeof userCardTagSchema>;
export type UserCard = z.output<typeof userCardSchema>;
export type GuestCard = z.output<typeof guestCardSchema>;
