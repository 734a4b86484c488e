import { z } from 'zod';
import { onboardingDecisionSchema } from './onboarding-decision.ts';
import { spaceCardSchema } from './space.ts';
import { lazySchema } from './lazy-schema.ts';

export const authLoginStatusSchema = lazySchema(() => z.literal('LOGIN_COMPLETED'));

export const authLoginResponseSchema = lazySchema(() =>
  z.object({
    status: authLoginStatusSchema,
    newUser: z.boolean().optional(),
    // A malformed decision must never fail the login itself.
    onboardingDecision: z
      .unknown()
      .transform((value) => {
        const result = onboardingDecisionSchema.safeParse(value);
        return result.success ? result.data : undefined;
      })
      .optional(),
    accessToken: z.string().nullish(),
    refreshToken: z.string().nullish(),
    spaces: z.array(spaceCardSchema).nullish(),
  }),
);

export const userProfileSchema = lazySchema(() =>
  z.object({
    userId: z.string(),
    accountNo: z.string().nullish(),
    nickname: z.string().nullish(),
    avatar: z.string().nullish(),
    profileRole: z.string().nullish(),
  }),
);

export type AuthLoginResponse = z.output<typeof authLoginResponseSchema>;
export type UserProfile = z.output<typeof userProfileSchema>;
