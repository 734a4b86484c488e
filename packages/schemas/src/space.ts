import { z } from 'zod';
import { imConversationNotificationSettingsSchema } from './conversation-summary.ts';
import { lazySchema } from './lazy-schema.ts';

export const personSchema = lazySchema(() =>
  z.object({
    personNo: z.string().nullish(),
    userNo: z.string().nullish(),
    nickname: z.string().nullish(),
    avatarId: z.string().nullish(),
    claimed: z.boolean(),
    avatarFrame: z.string().nullish(),
  }),
);

export const spaceConversationSummarySchema = lazySchema(() =>
  z.object({
    conversationId: z.string(),
    notificationSettings: imConversationNotificationSettingsSchema.nullish(),
    title: z.string().nullish(),
    unreadCount: z.number().nullish(),
    lastMessagePreview: z.string().nullish(),
    lastMessageAt: z.string().nullish(),
    lastMessageSeq: z.number().nullish(),
    firstMeetStrategyArm: z.string().nullish(),
  }),
);

export const agentSummarySchema = lazySchema(() =>
  z.object({
    name: z.string().nullish(),
    avatar: z.string().nullish(),
    replyMode: z.string().nullish(),
    persona: z.string().optional(),
  }),
);

export const collaborationGroupDetailsSchema = lazySchema(() =>
  z.object({
    groupNo: z.string(),
    theme: z.string(),
    plan: z.unknown().nullish(),
    ownerUserNo: z.string(),
    revision: z.number().int().nonnegative(),
    runtimeGeneration: z
      .number()
      .int()
      .positive()
      .nullish()
      .transform((v) => v ?? 1),
    membershipGeneration: z.number().int().positive(),
    aiAvailability: z.enum(['PENDING_INTEGRATION', 'READY']).catch('PENDING_INTEGRATION'),
    unreadSpeakers: z
      .array(personSchema)
      .nullish()
      .transform((v) => v ?? []),
    unreadSpeakerCount: z
      .number()
      .int()
      .nonnegative()
      .nullish()
      .transform((v) => v ?? 0),
  }),
);

export const spaceCardSchema = lazySchema(() =>
  z.object({
    spaceNo: z.string(),
    status: z.string(),
    inviteCode: z.string().nullish(),
    myPerson: personSchema,
    partners: z.array(personSchema),
    group: spaceConversationSummarySchema.nullish(),
    directAi: spaceConversationSummarySchema.nullish(),
    agent: agentSummarySchema.nullish(),
    createdAt: z.string().nullish(),
    archived: z.boolean().nullish(),
    collaborationGroup: collaborationGroupDetailsSchema.nullish(),
    capabilities: z.array(z.string()).optional(),
    capabilitiesVersion: z.number().optional(),
    remote: z.boolean().optional(),
    reachable: z.boolean().optional(),
  }),
);

export const spaceCardListSchema = lazySchema(() =>
  z
    .array(spaceCardSchema)
    .nullable()
    .transform((v) => v ?? []),
);

export type Person = z.output<typeof personSchema>;
export type SpaceConversationSummary = z.output<typeof spaceConversationSummarySchema>;
export type AgentSummary = z.output<typeof agentSummarySchema>;
export type CollaborationGroupDetails = z.output<typeof collaborationGroupDetailsSchema>;
export type SpaceCard = z.output<typeof spaceCardSchema>;
