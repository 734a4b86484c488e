import { z } from 'zod';
import { imConversationNotificationSettingsSchema } from './conversation-summary.ts';
import { lazySchema } from './lazy-schema.ts';

export const IM_EVENT_TYPES = {
  messageAccepted: 'MESSAGE_ACCEPTED',
  messageEdited: 'MESSAGE_EDITED',
  messageRecalled: 'MESSAGE_RECALLED',
  messageDeleted: 'MESSAGE_DELETED',
  messageReactionsUpdated: 'MESSAGE_REACTIONS_UPDATED',
  conversationCreated: 'CONVERSATION_CREATED',
  participantAdded: 'PARTICIPANT_ADDED',
  participantLeft: 'PARTICIPANT_LEFT',
  notificationSettingsUpdated: 'PARTICIPANT_NOTIFICATION_SETTINGS_UPDATED',
  agentReplyStarted: 'AGENT_REPLY_STARTED',
  assistantReplySkipped: 'ASSISTANT_REPLY_SKIPPED',
} as const;

/** Payload of a recall announced without the message. */
export const imRecallNoticeSchema = lazySchema(() =>
  z.object({
    conversationId: z.string().min(1).nullish(),
    messageId: z.string().min(1),
    conversationSeq: z.number(),
    currentVersion: z.unknown().optional(),
  }),
);

/** Payload of an edit announced without the message: an exact refetch or a media refetch. */
export const imEditNoticeSchema = lazySchema(() =>
  z.object({
    messageId: z.string().min(1).nullish(),
    conversationSeq: z.number().nullish(),
    mediaChanged: z
      .object({ mediaId: z.string().min(1), mediaRevision: z.number().int().nonnegative() })
      .nullish()
      .catch(null),
  }),
);

export const imDeleteNoticeSchema = lazySchema(() =>
  z.object({
    kind: z.enum(['DELETE_FOR_ME', 'CLEAR_FOR_ME']),
    conversationId: z.string().min(1).nullish(),
    messageIds: z
      .array(z.unknown())
      .nullish()
      .transform((ids) => (ids ?? []).filter((id): id is string => typeof id === 'string')),
  }),
);

export const imNotificationSettingsNoticeSchema = lazySchema(() =>
  z.object({
    conversationId: z.string().min(1),
    notificationSettings: imConversationNotificationSettingsSchema,
  }),
);

export const imAgentReplyNoticeSchema = lazySchema(() => z.object({ queryImMessageId: z.string().nullish() }));

export type ImEditNotice = z.output<typeof imEditNoticeSchema>;
