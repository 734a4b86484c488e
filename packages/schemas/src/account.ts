import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

export const notificationSettingsSchema = lazySchema(() =>
  z.object({
    imMessageEnabled: z.boolean(),
    friendEnabled: z.boolean(),
    desktopMutePhoneEnabled: z.boolean().default(false),
    dockEnabled: z.boolean().default(true),
    dockTabVisible: z.boolean().default(true),
  }),
);

export const desktopPresenceSchema = lazySchema(() =>
  z.object({
    online: z.boolean(),
    clientTypes: z.array(z.string()),
  }),
);

export const appReviewClaimSchema = lazySchema(() => z.object({ granted: z.boolean(), reason: z.string() }));

export const reminderQuickOpenedSchema = lazySchema(() => z.object({ opened: z.boolean() }));

const changeRequestFields = {
  id: z.string().min(1),
  mode: z.enum(['SELF_SERVICE', 'RECOVERY']),
  status: z.string(),
  feedbackThreadId: z.string().nullable(),
  expiresAt: z.string(),
  oldVerifiedUntil: z.string().nullable(),
  newVerifiedUntil: z.string().nullable(),
  approvedUntil: z.string().nullable(),
};

export const phoneChangeRequestSchema = lazySchema(() => z.object({ ...changeRequestFields, targetPhone: z.string() }));

export const phoneChangeOverviewSchema = lazySchema(() =>
  z.object({
    available: z.boolean(),
    currentPhone: z.string().nullable(),
    request: phoneChangeRequestSchema.nullable(),
  }),
);

// The e-mail forms are read into the phone shapes so one screen logic serves both.
export const emailChangeRequestSchema = lazySchema(() =>
  z
    .object({ ...changeRequestFields, targetEmail: z.string() })
    .transform(({ targetEmail, ...rest }) => ({ ...rest, targetPhone: targetEmail })),
);

export const emailChangeOverviewSchema = lazySchema(() =>
  z
    .object({
      available: z.boolean(),
      currentEmail: z.string().nullish(),
      request: emailChangeRequestSchema.nullable(),
    })
    .transform(({ currentEmail, ...rest }) => ({ ...rest, currentPhone: currentEmail ?? null })),
);

export type NotificationSettings = z.output<typeof notificationSettingsSchema>;
export type DesktopPresence = z.output<typeof desktopPresenceSchema>;
export type AppReviewClaim = z.output<typeof appReviewClaimSchema>;
export type PhoneChangeRequest = z.output<typeof phoneChangeRequestSchema>;
export type PhoneChangeOverview = z.output<typeof phoneChangeOverviewSchema>;
