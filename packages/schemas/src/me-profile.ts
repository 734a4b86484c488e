import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

/** The signed-in user's own profile record. */
export const meProfileSchema = lazySchema(() =>
  z.object({
    userNo: z.string(),
    lurqNo: z.string().nullish(),
    nickname: z.string().nullish(),
    avatar: z.string().nullish(),
    avatarFrame: z.string().nullish(),
    nicknameConfirmed: z.boolean().catch(false).default(false),
    maskedPhone: z.string().nullish(),
    maskedEmail: z.string().nullish(),
    credentialChangeAvailable: z.boolean().nullish(),
    suggestedNickname: z.string().nullish(),
  }),
);

export type MeProfile = z.output<typeof meProfileSchema>;
