import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

export const imConversationTypeSchema = lazySchema(() => z.enum(['DIRECT_AI', 'DIRECT_USER', 'GROUP', 'FEEDBACK']));

export const imConversationNotificationSettingsSchema = lazySchema(() =>
  z.object({
    level: z.string().min(1),
    muteUntil: z.string().nullish(),
    version: z.number().int().nonnegative(),
    canUpdate: z.boolean().optional(),
  }),
);

export const imConversationNotificationSettingsResponseSchema = lazySchema(() =>
  z.object({
    conversationId: z.string().min(1),
    notificationSettings: imConversationNotificationSettingsSchema,
  }),
);

export const directAiSummarySchema = lazySchema(() =>
  z.object({
    conversationId: z.string(),
    agentDisplayName: z.string().nullable(),
    lastMessagePreview: z.string().nullable(),
    lastMessageAt: z.string().nullable(),
    unreadCount: z.number().int().nonnegative(),
  }),
);

export const imInboxItemSchema = lazySchema(() =>
  z.object({
    conversationId: z.string(),
    conversationType: imConversationTypeSchema,
    notificationSettings: imConversationNotificationSettingsSchema.nullish(),
    title: z.string().nullish(),
    lastMessageSeq: z.number().nullish(),
    lastMessageId: z.string().nullish(),
    lastMessagePreview: z.string().nullish(),
    unreadCount: z.number().nullish(),
    pinned: z.boolean().nullish(),
    archived: z.boolean().nullish(),
    updatedAt: z.string().nullish(),
  }),
);

export const imInboxListSchema = lazySchema(() => z.array(imInboxItemSchema));

export type ImConversationType = z.output<typeof imConversationTypeSchema>;
export type ImConversationNotificationSettings = z.output<typeof imConversationNotificationSettingsSchema>;
export type DirectAiSummary = z.output<typeof directAiSummarySchema>;
export type ImInboxItem = z.output<typeof imInboxItemSchema>;
