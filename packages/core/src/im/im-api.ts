import {
  imBatchPullResponseSchema,
  imClearForMeResponseSchema,
  imConversationNotificationSettingsResponseSchema,
  imDeleteForMeResponseSchema,
  imEndpointUpsertResponseSchema,
  imLinkCheckResponseSchema,
  imMessageAroundPageSchema,
  imMessageBatchResponseSchema,
  imMessageMediaResponseSchema,
  imMessagePageSchema,
  imMessageSchema,
  imParticipantListSchema,
  imReactionCatalogSchema,
  imReactionChangeResponseSchema,
  imReplyIntensitySchema,
  imTranscribeResponseSchema,
  imUpdateGroupResponseSchema,
  memeCatalogueSchema,
  customMemeUploadSessionSchema,
  memeSchema,
  type ImMessage,
} from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../http/http-types.ts';
import type { EndpointRegistration } from './endpoint-registry.ts';
import { buildSendBody, type OutgoingMessage } from './send-bodies.ts';

const enc = encodeURIComponent;
const conv = (id: string) => `/api/im/conversations/${enc(id)}`;
const msg = (id: string) => `/api/im/messages/${enc(id)}`;

export interface ImReadObserver {
  /**
   * A read of messages of these conversations is about to start; the answer is handed to the returned completion.
   * Registering before the request lets live cards tell reads that started before a change from those after it.
   */
  beginMessagesRead?(conversationIds: readonly string[]): (items: readonly ImMessage[]) => void;
}

export interface ImCallOptions {
  signal?: AbortSignal;
  /** The `X-Lurq-Group-Context` value captured for the conversation. */
  groupContext?: string | null;
  isContextCurrent?: () => boolean;
}

function requestOptions(options: ImCallOptions | undefined, extra: RequestOptions = {}): RequestOptions {
  const result: RequestOptions = { ...extra };
  if (options?.signal) result.signal = options.signal;
  if (options?.isContextCurrent) result.isContextCurrent = options.isContextCurrent;
  if (options?.groupContext) result.headers = { ...extra.headers, 'X-Lurq-Group-Context': options.groupContext };
  return result;
}

/** A record without the client id takes the one of its send. */
function withClientId(record: ImMessage, clientMessageId: string): ImMessage {
  return record.clientMessageId ? record : { ...record, clientMessageId };
}

export interface FetchMessagesQuery {
  afterSeq?: number;
  beforeSeq?: number;
  limit?: number;
  endpointId?: string | null;
}

export interface BatchPullRequest {
  items: { conversationId: string; afterSeq?: number }[];
  limit: number;
  includeParticipants?: boolean;
}

export function createImApi(http: HttpClient, observer: ImReadObserver = {}) {
  const beginRead = (conversationIds: readonly string[]) => observer.beginMessagesRead?.(conversationIds);

  async function send(message: OutgoingMessage, options?: ImCallOptions): Promise<ImMessage> {
    const data = await http.post('/api/im/messages/send', requestOptions(options, { body: buildSendBody(message) }));
    return withClientId(parseStrict(imMessageSchema, data), message.clientMessageId);
  }

  return {
    async upsertEndpoint(body: EndpointRegistration) {
      return parseStrict(imEndpointUpsertResponseSchema, await http.post('/api/im/endpoints/upsert', { body }));
    },

    async fetchMessages(conversationId: string, query: FetchMessagesQuery, options?: ImCallOptions) {
      const read = beginRead([conversationId]);
      const page = parseStrict(
        imMessagePageSchema,
        await http.get(`${conv(conversationId)}/messages`, requestOptions(options, { query: { ...query } })),
      );
      read?.(page.items);
      return page;
    },

    async fetchMessagesAround(conversationId: string, aroundSeq: number, limit: number, options?: ImCallOptions) {
      const read = beginRead([conversationId]);
      const page = parseStrict(
        imMessageAroundPageSchema,
        await http.get(
          `${conv(conversationId)}/messages/around`,
          requestOptions(options, { query: { aroundSeq, limit } }),
        ),
      );
      read?.(page.items);
      return page;
    },

    async batchPullMessages(request: BatchPullRequest, options?: ImCallOptions) {
      const body: Record<string, unknown> = { items: request.items, limit: request.limit, avatarScope: 'global' };
      if (request.includeParticipants !== undefined) body.includeParticipants = request.includeParticipants;
      const read = beginRead(request.items.map((item) => item.conversationId));
      const answer = parseStrict(
        imBatchPullResponseSchema,
        await http.post('/api/im/messages/batch-pull', requestOptions(options, { body })),
      );
      const items = answer.results.flatMap((result) => ('items' in result ? result.items : []));
      read?.(items);
      return answer;
    },

    async fetchMessageMedia(conversationId: string, messageIds: readonly string[], options?: ImCallOptions) {
      const body = { messageIds: [...new Set(messageIds)] };
      return parseStrict(
        imMessageMediaResponseSchema,
        await http.post(`${conv(conversationId)}/messages/media`, requestOptions(options, { body })),
      );
    },

    async searchMessages(
      conversationId: string,
      query: { keyword: string; beforeSeq?: number; limit?: number },
      options?: ImCallOptions,
    ) {
      return parseStrict(
        imMessagePageSchema,
        await http.get(`${conv(conversationId)}/messages/search`, requestOptions(options, { query: { ...query } })),
      );
    },

    sendTextMessage: (m: Extract<OutgoingMessage, { kind: 'text' }>, o?: ImCallOptions) => send(m, o),
    sendImageMessage: (m: Extract<OutgoingMessage, { kind: 'image' }>, o?: ImCallOptions) => send(m, o),
    sendVideoMessage: (m: Extract<OutgoingMessage, { kind: 'video' }>, o?: ImCallOptions) => send(m, o),
    sendVoiceMessage: (m: Extract<OutgoingMessage, { kind: 'voice' }>, o?: ImCallOptions) => send(m, o),
    sendStickerMessage: (m: Extract<OutgoingMessage, { kind: 'sticker' }>, o?: ImCallOptions) => send(m, o),
    /** Any single message; the engine's one ordered queue sends through this. */
    sendMessage: send,

    async sendBatchMessages(messages: readonly OutgoingMessage[], options?: ImCallOptions): Promise<ImMessage[]> {
      const body = { messages: messages.map(buildSendBody) };
      const records = parseStrict(
        imMessageBatchResponseSchema,
        await http.post('/api/im/messages/sendBatch', requestOptions(options, { body })),
      );
      return records.map((record, index) => {
        const sent = messages[index];
        return sent ? withClientId(record, sent.clientMessageId) : record;
      });
    },

    async recallMessage(messageId: string, operatorEndpointId: string, options?: ImCallOptions) {
      const data = await http.post(
        `${msg(messageId)}/recall`,
        requestOptions(options, { body: { operatorEndpointId } }),
      );
      return parseStrict(imMessageSchema, data);
    },

    async deleteMessagesForMe(
      conversationId: string,
      messageIds: readonly string[],
      operatorEndpointId: string,
      options?: ImCallOptions,
    ) {
      const body = { conversationId, messageIds, operatorEndpointId };
      return parseStrict(
        imDeleteForMeResponseSchema,
        await http.post('/api/im/messages/delete-for-me', requestOptions(options, { body })),
      );
    },

    async clearConversationForMe(conversationId: string, operatorEndpointId: string, options?: ImCallOptions) {
      const data = await http.post(
        `${conv(conversationId)}/clear-for-me`,
        requestOptions(options, { body: { operatorEndpointId } }),
      );
      return parseStrict(imClearForMeResponseSchema, data);
    },

    async hideConversation(conversationId: string, options?: ImCallOptions): Promise<void> {
      await http.post(`${conv(conversationId)}/hide`, requestOptions(options));
    },

    async unhideConversation(conversationId: string, options?: ImCallOptions): Promise<void> {
      await http.post(`${conv(conversationId)}/unhide`, requestOptions(options));
    },

    async markRead(
      conversationId: string,
      body: { participantId: string; endpointId?: string | null; readSeq: number },
      options?: ImCallOptions,
    ): Promise<void> {
      const sent: Record<string, unknown> = { participantId: body.participantId, readSeq: body.readSeq };
      if (body.endpointId) sent.endpointId = body.endpointId;
      await http.post(`${conv(conversationId)}/read`, requestOptions(options, { body: sent }));
    },

    async listParticipants(conversationId: string, options?: ImCallOptions) {
      const data = await http.get(
        `${conv(conversationId)}/participants`,
        requestOptions(options, { query: { avatarScope: 'global' } }),
      );
      return parseStrict(imParticipantListSchema, data);
    },

    async getConversationNotificationSettings(conversationId: string, options?: ImCallOptions) {
      return parseStrict(
        imConversationNotificationSettingsResponseSchema,
        await http.get(`${conv(conversationId)}/notification-settings`, requestOptions(options)),
      );
    },

    async updateConversationNotificationSettings(
      conversationId: string,
      settings: Record<string, unknown>,
      options?: ImCallOptions,
    ) {
      const data = await http.put(
        `${conv(conversationId)}/notification-settings`,
        requestOptions(options, { body: settings }),
      );
      return parseStrict(imConversationNotificationSettingsResponseSchema, data);
    },

    async getGroupReplyIntensity(groupId: string, options?: ImCallOptions) {
      return parseStrict(
        imReplyIntensitySchema,
        await http.get(`/api/im/groups/${enc(groupId)}/reply-intensity`, requestOptions(options)),
      );
    },

    async updateGroupReplyIntensity(groupId: string, body: Record<string, unknown>, options?: ImCallOptions) {
      const data = await http.put(`/api/im/groups/${enc(groupId)}/reply-intensity`, requestOptions(options, { body }));
      return parseStrict(imReplyIntensitySchema, data);
    },

    async updateGroup(groupId: string, body: { displayName: string }, options?: ImCallOptions) {
      return parseStrict(
        imUpdateGroupResponseSchema,
        await http.patch(`/api/im/groups/${enc(groupId)}`, requestOptions(options, { body })),
      );
    },

    async listReactionTypes(options?: ImCallOptions) {
      return parseStrict(imReactionCatalogSchema, await http.get('/api/im/reaction-types', requestOptions(options)));
    },

    async changeMessageReaction(
      messageId: string,
      action: 'add' | 'remove',
      reactionTypeId: string,
      options?: ImCallOptions,
    ) {
      const data = await http.post(
        `${msg(messageId)}/reactions/${action}`,
        requestOptions(options, { body: { reactionTypeId } }),
      );
      return parseStrict(imReactionChangeResponseSchema, data);
    },

    async transcribeVoiceMessage(messageId: string, options?: ImCallOptions) {
      return parseStrict(
        imTranscribeResponseSchema,
        await http.post(`${msg(messageId)}/transcribe`, requestOptions(options)),
      );
    },

    async checkLink(url: string, messageId?: string | null, options?: ImCallOptions) {
      const body: Record<string, unknown> = { url };
      if (messageId) body.messageId = messageId;
      return parseStrict(
        imLinkCheckResponseSchema,
        await http.post('/api/im/link-check', requestOptions(options, { body })),
      );
    },

    memes: {
      defaults: async (o?: ImCallOptions) =>
        parseStrict(memeCatalogueSchema, await http.get('/api/meme/default', requestOptions(o))),
      catalog: async (o?: ImCallOptions) =>
        parseStrict(memeCatalogueSchema, await http.get('/api/meme/catalog', requestOptions(o))),
      uploadSession: async (body: CustomMemeUploadSessionRequest, o?: ImCallOptions) =>
        parseStrict(
          customMemeUploadSessionSchema,
          await http.post('/api/meme/custom/upload-session', requestOptions(o, { body })),
        ),
      complete: async (sessionId: string, o?: ImCallOptions) =>
        parseStrict(
          memeSchema,
          await http.post('/api/meme/custom/complete', requestOptions(o, { body: { sessionId } })),
        ),
      remove: async (memeId: number, o?: ImCallOptions): Promise<void> => {
        await http.post(`/api/meme/custom/${enc(String(memeId))}/delete`, requestOptions(o));
      },
      moveToFront: async (memeId: number, o?: ImCallOptions): Promise<void> => {
        await http.post(`/api/meme/custom/${enc(String(memeId))}/move-to-front`, requestOptions(o));
      },
      clone: async (sourceMemeId: number, o?: ImCallOptions) =>
        parseStrict(
          memeSchema,
          await http.post('/api/meme/custom/clone', requestOptions(o, { body: { sourceMemeId } })),
        ),
    },
  };
}

/** What the server checks before it hands out an upload address for a new custom sticker. */
export interface CustomMemeUploadSessionRequest {
  clientRequestId: string;
  mediaKind: 'MOTION' | 'STATIC_IMAGE';
  media: {
    contentType: string;
    size: number;
    sha256: string;
    width: number;
    height: number;
    frameCount: number;
    frameRate: number;
    durationMs: number;
  };
}

export type ImApi = ReturnType<typeof createImApi>;
