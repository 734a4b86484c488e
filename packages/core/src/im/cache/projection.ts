import type { ImMessage, ImQuotedMessage } from '@lurq/schemas';
import { KNOWN_STATUSES, MEDIA_PLACEHOLDER_PREVIEWS, type QuoteProjection, type QuoteState } from './cache-types.ts';
import { mediaIdOf, messageImage } from './images.ts';

const MEDIA_TYPES = new Set(['IMAGE', 'VIDEO', 'VOICE', 'STICKER', 'CARD']);

export function quoteStateOf(status: string | null | undefined): QuoteState {
  if (status === 'RECALLED') return 'RECALLED';
  if (!status || !KNOWN_STATUSES.has(status) || status === 'DELETED' || status === 'REDACTED') return 'UNAVAILABLE';
  return 'AVAILABLE';
}

function videoOf(message: ImMessage): unknown {
  const video = message.displayPayload?.video;
  return typeof video === 'object' && video !== null ? video : undefined;
}

/** How a quote shows this message, keeping what an earlier projection knew that this one lacks. */
export function projectionOf(message: ImMessage, earlier?: QuoteProjection): QuoteProjection {
  const quoteState = quoteStateOf(message.displayStatus);
  const projection: QuoteProjection = {
    messageId: message.messageId,
    conversationSeq: message.conversationSeq,
    currentVersion: message.currentVersion ?? null,
    sourceDisplayStatus: message.displayStatus ?? null,
    quoteState,
  };
  if (quoteState !== 'AVAILABLE') return projection;
  const preview = message.displayTextPreview ?? null;
  const keepEarlier =
    preview !== null &&
    MEDIA_PLACEHOLDER_PREVIEWS.has(preview) &&
    MEDIA_TYPES.has(message.messageType) &&
    earlier?.contentPreview;
  projection.contentPreview = keepEarlier ? earlier?.contentPreview : preview;
  const image = messageImage(message);
  if (mediaIdOf(image)) {
    projection.image = image;
    projection.messageType = message.messageType;
  } else if (earlier?.image) {
    projection.image = earlier.image;
  }
  const video = videoOf(message) ?? earlier?.video;
  if (video !== undefined) projection.video = video;
  return projection;
}

/** A quoted message as carried inside another message, in projection form. */
export function projectionOfQuote(quote: ImQuotedMessage): QuoteProjection {
  const projection: QuoteProjection = {
    messageId: quote.messageId,
    conversationSeq: quote.conversationSeq ?? null,
    currentVersion: quote.currentVersion ?? null,
    sourceDisplayStatus: quote.sourceDisplayStatus ?? null,
    quoteState: quote.quoteState,
  };
  if (quote.contentPreview != null) projection.contentPreview = quote.contentPreview;
  if (quote.messageType != null) projection.messageType = quote.messageType;
  if (quote.image !== undefined) projection.image = quote.image;
  if (quote.video != null) projection.video = quote.video;
  if (quote.mediaDeferred != null) projection.mediaDeferred = quote.mediaDeferred;
  return projection;
}

/** The quote inside a message, rewritten from a recorded projection. */
export function quoteFromProjection(quote: ImQuotedMessage, projection: QuoteProjection): ImQuotedMessage {
  const next: ImQuotedMessage = {
    ...quote,
    currentVersion: projection.currentVersion ?? quote.currentVersion,
    sourceDisplayStatus:
      (projection.sourceDisplayStatus as ImQuotedMessage['sourceDisplayStatus']) ?? quote.sourceDisplayStatus,
    quoteState: projection.quoteState,
  };
  if (projection.quoteState !== 'AVAILABLE') {
    next.contentPreview = null;
    next.image = null;
    next.video = null;
    return next;
  }
  if (projection.contentPreview !== undefined) next.contentPreview = projection.contentPreview;
  if (projection.image !== undefined) next.image = projection.image;
  if (projection.video !== undefined) next.video = projection.video as ImQuotedMessage['video'];
  return next;
}
