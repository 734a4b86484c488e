import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

/** Open map of feature settings; readers apply their own defaults. */
export const launchSettingsSchema = lazySchema(() => z.record(z.string(), z.unknown()));

const popupButtonSchema = lazySchema(() =>
  z.looseObject({
    title: z.string().nullish(),
    action: z.string().nullish(),
    type: z.string().nullish(),
    retainWhenClick: z.boolean().nullish(),
  }),
);

export const launchPopupSchema = lazySchema(() =>
  z.looseObject({
    id: z.union([z.string(), z.number()]).nullish(),
    title: z.string().nullish(),
    content: z.string().nullish(),
    forceAppear: z.boolean().nullish(),
    confirmBtn: popupButtonSchema.nullish(),
    cancelBtn: popupButtonSchema.nullish(),
    frequency: z.looseObject({ type: z.string().nullish(), hours: z.number().nullish() }).nullish(),
  }),
);

export const launchConfigSchema = lazySchema(() =>
  z.looseObject({
    popup: launchPopupSchema.nullish(),
    routerConfig: z
      .looseObject({ startUpPage: z.string().nullish(), onboardingLandingPage: z.string().nullish() })
      .nullish(),
    conversationConfig: z.looseObject({ supportScenes: z.array(z.string()).nullish() }).nullish(),
    settings: launchSettingsSchema.nullish(),
  }),
);

export type LaunchSettings = z.output<typeof launchSettingsSchema>;
export type LaunchConfig = z.output<typeof launchConfigSchema>;
