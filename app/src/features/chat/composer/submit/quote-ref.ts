import { messageImage, messageText, type QuoteRef } from '@lurq/core';
import {
  imMessageStatusSchema,
  imQuotedVideoSchema,
  type ImMessage,
  type ImQuotedMessage,
  type ImQuotedVideo,
} from '@lurq/schemas';

/** A video message's video as a quote carries it, when it parses. */
export function quotedVideoOf(message: ImMessage): ImQuotedVideo | null {
  const parsed = imQuotedVideoSchema.safeParse(message.displayPayload?.video);
  return parsed.success ? parsed.data : null;
}

/** The quote a send carries, as the answer shows it until the server's copy arrives. */
export function quoteRefOf(message: ImMessage, senderName: string | null): QuoteRef {
  const status = imMessageStatusSchema.safeParse(message.displayStatus);
  const image = messageImage(message);
  const video = quotedVideoOf(message);
  const quotedMessage: ImQuotedMessage = {
    messageId: message.messageId,
    conversationSeq: message.conversationSeq,
    currentVersion: message.currentVersion ?? null,
    senderParticipantId: message.senderParticipantId ?? null,
    senderDisplayName: senderName,
    messageType: message.messageType,
    sourceDisplayStatus: status.success ? status.data : null,
    quoteState: 'AVAILABLE',
    contentPreview: messageText(message) || null,
    ...(image ? { image } : {}),
    ...(video ? { video } : {}),
  };
  return { messageId: message.messageId, quotedMessage };
}
