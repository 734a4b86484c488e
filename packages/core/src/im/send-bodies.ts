import { IM_MESSAGE_TYPES, IM_TEXT_PAYLOAD_SCHEMA, type ImImageExif, type StickerRef } from '@lurq/schemas';

export interface SendIdentity {
  conversationId: string;
  senderEndpointId: string;
  senderParticipantId: string;
  clientMessageId: string;
  quotedMessageId?: string | null;
}

export interface OutgoingImage {
  url: string;
  objectKey: string;
  width?: number | null;
  height?: number | null;
  exif?: ImImageExif;
}

export interface OutgoingVideo {
  url: string;
  objectKey: string;
  thumbnailObjectKey?: string | null;
  thumbnailUrl?: string | null;
  width?: number | null;
  height?: number | null;
  durationMs?: number | null;
}

export interface OutgoingVoice {
  url: string;
  objectKey: string;
  durationMs: number;
  transcript?: string | null;
}

/** What one message carries; the identity is added per send. */
export type OutgoingContent =
  | { kind: 'text'; text: string; ext?: Record<string, unknown> }
  | { kind: 'image'; image: OutgoingImage }
  | { kind: 'video'; video: OutgoingVideo }
  | { kind: 'voice'; audio: OutgoingVoice }
  | { kind: 'sticker'; sticker: StickerRef };

export type OutgoingMessage = SendIdentity & OutgoingContent;

export interface SendBody {
  conversationId: string;
  senderEndpointId: string;
  senderParticipantId: string;
  clientMessageId: string;
  messageType: string;
  payloadSchema: string;
  payload: Record<string, unknown>;
  ext?: Record<string, unknown>;
  quotedMessageId?: string;
}

function typeAndPayload(content: OutgoingContent): Pick<SendBody, 'messageType' | 'payloadSchema' | 'payload'> {
  switch (content.kind) {
    case 'text':
      return { messageType: 'TEXT', payloadSchema: IM_TEXT_PAYLOAD_SCHEMA, payload: { text: content.text } };
    case 'image':
      return {
        messageType: 'IMAGE',
        payloadSchema: IM_MESSAGE_TYPES.IMAGE.payloadSchema,
        payload: { image: content.image },
      };
    case 'video':
      return {
        messageType: 'VIDEO',
        payloadSchema: IM_MESSAGE_TYPES.VIDEO.payloadSchema,
        payload: { video: content.video },
      };
    case 'voice':
      return {
        messageType: 'VOICE',
        payloadSchema: IM_MESSAGE_TYPES.VOICE.payloadSchema,
        payload: { audio: content.audio },
      };
    case 'sticker':
      return {
        messageType: 'STICKER',
        payloadSchema: IM_MESSAGE_TYPES.STICKER.payloadSchema,
        payload: { sticker: content.sticker },
      };
  }
}

export function buildSendBody(message: OutgoingMessage): SendBody {
  const body: SendBody = {
    conversationId: message.conversationId,
    senderEndpointId: message.senderEndpointId,
    senderParticipantId: message.senderParticipantId,
    clientMessageId: message.clientMessageId,
    ...typeAndPayload(message),
  };
  if (message.kind === 'text' && message.ext) body.ext = message.ext;
  if (message.quotedMessageId) body.quotedMessageId = message.quotedMessageId;
  return body;
}
