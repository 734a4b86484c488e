import { z } from 'zod';
import { lazySchema } from './lazy-schema.ts';

const aiAvailability = lazySchema(() => z.enum(['PENDING_INTEGRATION', 'READY']).catch('PENDING_INTEGRATION'));

/** Whether collaboration groups can be created and joined here now. */
export const groupAvailabilitySchema = lazySchema(() =>
  z.object({
    groupRecruitmentEnabled: z.boolean().optional(),
    enabled: z.boolean(),
    admissionEnabled: z.boolean(),
    aiAvailability,
  }),
);

export const collaborationGroupMemberSchema = lazySchema(() =>
  z.object({
    userNo: z.string(),
    nickname: z.string().nullish(),
    avatar: z.string().nullish(),
    personNo: z.string().nullish(),
    generation: z.number().int().positive(),
    joinedAt: z.string().nullish(),
    owner: z.boolean(),
  }),
);

/** A collaboration group: waiting for its first member (no chat yet), active with its island, or closed. */
export const collaborationGroupSchema = lazySchema(() =>
  z
    .object({
      groupNo: z.string(),
      state: z.enum(['WAITING', 'ACTIVE', 'CLOSED']),
      title: z.string().nullish(),
      theme: z.string().nullish(),
      plan: z.unknown().nullish(),
      agentName: z.string().nullish(),
      spaceNo: z.string().nullish(),
      conversationId: z.string().nullish(),
      ownerUserNo: z.string(),
      members: z.array(collaborationGroupMemberSchema),
      memberLimit: z
        .number()
        .int()
        .positive()
        .nullish()
        .transform((v) => v ?? 4),
      revision: z.number().int().nonnegative(),
      runtimeGeneration: z
        .number()
        .int()
        .positive()
        .nullish()
        .transform((v) => v ?? 1),
      aiAvailability,
    })
    .superRefine((group, context) => {
      const chat = group.spaceNo || group.conversationId;
      if (group.state === 'WAITING' && chat) {
        context.addIssue({ code: 'custom', message: 'Waiting groups cannot have chat resources' });
      }
      if (group.state === 'ACTIVE' && (!group.spaceNo || !group.conversationId || group.members.length === 0)) {
        context.addIssue({ code: 'custom', message: 'Active groups require chat resources and a member' });
      }
    }),
);

export const collaborationGroupListSchema = lazySchema(() =>
  z
    .array(collaborationGroupSchema)
    .nullable()
    .transform((v) => v ?? []),
);

export type GroupAvailability = z.output<typeof groupAvailabilitySchema>;
export type CollaborationGroup = z.output<typeof collaborationGroupSchema>;
