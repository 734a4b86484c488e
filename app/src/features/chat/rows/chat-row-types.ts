import type { ImMessage, ImQuotedMessage, ImReaction } from '@lurq/schemas';
import type { InlineEmoji, LinkPreview } from '@lurq/core';

export type ChatRole = 'me' | 'ai' | 'them';

export interface DividerRow {
  kind: 'divider';
  /** "div-" + the message id (or the pending item's client message id). */
  id: string;
  label: string;
}

export interface SystemRow {
  kind: 'system';
  id: string;
  text: string;
  seq: number | null;
  /** My own recalled text, still inside its re-edit window. */
  reedit?: boolean;
  message?: ImMessage;
}

export interface ChatImage {
  uri: string | null;
  cacheKey: string | null;
  state: 'pending' | 'ready' | 'unavailable_retrying' | 'unavailable' | null;
  mediaId: string | null;
  mediaRevision: number | null;
  conversationId: string;
  messageId: string | null;
  conversationSeq: number | null;
  width: number | null;
  height: number | null;
  local: boolean;
}

export interface ChatVideo {
  uri: string | null;
  cacheKey: string | null;
  thumbnailUri: string | null;
  thumbnailCacheKey: string | null;
  /** The server's thumbnail while a local one is shown first. */
  fallbackThumbnailUri: string | null;
  width: number | null;
  height: number | null;
  durationMs: number | null;
  local: boolean;
}

export interface ChatVoice {
  uri: string | null;
  cacheKey: string | null;
  durationMs: number | null;
  local: boolean;
  transcript: string | null;
}

export interface ChatSticker {
  uri: string | null;
  source: 'PRESET' | 'CUSTOM' | 'RANDOM';
  memeId: number | null;
  cacheKey: string | null;
  random: {
    kind: string;
    result: string | null;
    variant: string | null;
    assetVersion: string | null;
    stillUri: string | null;
    durationMs: number | null;
    playOnce: boolean;
  } | null;
}

export interface MessageRow {
  kind: 'message';
  /** The message id, or the client message id of a pending item. */
  id: string;
  messageId: string | null;
  clientMessageId: string | null;
  seq: number | null;
  /** Server time (or a pending item's creation time) in ms; NaN when unreadable. */
  time: number;
  messageType: string;
  role: ChatRole;
  markdown: boolean;
  /** Sent by a SYSTEM participant. */
  system: boolean;
  name?: string;
  avatar: string | null;
  avatarFrame: string | null;
  senderNo: string | null;
  senderParticipantId: string | null;
  text: string;
  /** One to three known inline emoji and nothing else: drawn large instead of a bubble. */
  standaloneEmoji?: readonly InlineEmoji[];
  image?: ChatImage;
  video?: ChatVideo;
  voice?: ChatVoice;
  sticker?: ChatSticker;
  /** A card value a card renderer understood (none until one is registered). */
  card?: unknown;
  linkPreview?: LinkPreview;
  quotedMessage?: ImQuotedMessage;
  reactions: readonly ImReaction[];
  hasReactions: boolean;
  reactionRows: number;
  pending: boolean;
  uploading: boolean;
  failed: boolean;
  retryable: boolean;
  /** The server message behind the row (none for a pending item). */
  message?: ImMessage;
}

export type ChatRow = DividerRow | SystemRow | MessageRow;
