import {
  imConversationNotificationSettingsResponseSchema,
  imMessageAroundPageSchema,
  imMessageBatchPullResultSchema,
  imMessageBatchResponseSchema,
  imMessageMediaResponseSchema,
  imMessagePageSchema,
  imMessageSchema,
  imParticipantListSchema,
  imReactionCatalogSchema,
} from '@lurq/schemas';
import { z } from 'zod';
import { beforeAll, describe, expect, it } from 'vitest';
import { parseStrict } from '../errors/validation-error.ts';
import { control, STAND_IN_API } from './stand-in.ts';

// The messaging replies the stand-in really sends, read with the client's schemas: the contract the messaging
// core is built against.
describe.skipIf(!STAND_IN_API)('messaging replies of the backend stand-in', () => {
  let samples: Record<string, { code: number; data: unknown } | undefined> = {};
  beforeAll(async () => {
    samples = (await control('GET', '/samples')) as typeof samples;
  });

  it.each<[string, z.ZodType]>([
    ['GET /api/im/conversations/{conversationId}/messages', imMessagePageSchema],
    ['GET /api/im/conversations/{conversationId}/messages/around', imMessageAroundPageSchema],
    ['GET /api/im/conversations/{conversationId}/messages/search', imMessagePageSchema],
    ['GET /api/im/conversations/{conversationId}/participants', imParticipantListSchema],
    [
      'GET /api/im/conversations/{conversationId}/notification-settings',
      imConversationNotificationSettingsResponseSchema,
    ],
    [
      'PUT /api/im/conversations/{conversationId}/notification-settings',
      imConversationNotificationSettingsResponseSchema,
    ],
    ['GET /api/im/reaction-types', imReactionCatalogSchema],
    ['POST /api/im/messages/send', imMessageSchema],
    ['POST /api/im/messages/sendBatch', imMessageBatchResponseSchema],
    ['POST /api/im/messages/{messageId}/recall', imMessageSchema],
    ['POST /api/im/messages/{messageId}/reactions/add', z.object({ changed: z.boolean(), message: imMessageSchema })],
    ['POST /api/im/messages/batch-pull', z.object({ results: z.array(imMessageBatchPullResultSchema) })],
    ['POST /api/im/conversations/{conversationId}/messages/media', imMessageMediaResponseSchema],
  ])('%s', (route, schema) => {
    const sample = samples[route];
    expect(sample?.code, route).toBe(0);
    expect(() => parseStrict(schema, sample?.data), route).not.toThrow();
  });
});
