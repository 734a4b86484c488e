import { builtinMemeFile, isAllowedMediaUrl, standaloneInlineEmoji, type PendingSend } from '@lurq/core';
import { memeImageSource, randomStickerStillSource } from '../../../ui/stickers/sticker-images';
import type { ChatRowInput } from './build-chat-rows';
import type { MessageRow } from './chat-row-types';
import { participantsById } from './sender-names';

const remote = (value: unknown): string | null =>
  typeof value === 'string' && isAllowedMediaUrl(value) ? value : null;

const PENDING_TYPES: Record<PendingSend['kind'], string> = {
  text: 'TEXT',
  image: 'IMAGE',
  video: 'VIDEO',
  voice: 'VOICE',
  sticker: 'STICKER',
};

/** The row of one of my sends the server has not confirmed yet (or that failed). */
export function pendingRow(
  item: PendingSend,
  input: Pick<ChatRowInput, 'myParticipantId' | 'emoji' | 'participants'>,
): MessageRow {
  const failed = item.status === 'failed';
  const me = input.myParticipantId ? participantsById(input.participants).get(input.myParticipantId) : undefined;
  const row: MessageRow = {
    kind: 'message',
    id: item.clientMessageId,
    messageId: null,
    clientMessageId: item.clientMessageId,
    seq: null,
    time: item.createdAt,
    messageType: PENDING_TYPES[item.kind],
    role: 'me',
    markdown: false,
    system: false,
    avatar: me?.avatar ?? null,
    avatarFrame: me?.avatarFrame ?? null,
    senderNo: me?.personNo ?? null,
    senderParticipantId: item.senderParticipantId ?? input.myParticipantId,
    text: '',
    reactions: [],
    hasReactions: false,
    reactionRows: 0,
    pending: true,
    uploading: false,
    failed,
    retryable: failed && item.retryable !== false,
  };
  if (item.quotedMessage) row.quotedMessage = item.quotedMessage;
  switch (item.kind) {
    case 'text': {
      row.text = item.text;
      const emoji = standaloneInlineEmoji(item.text.trim(), input.emoji);
      if (emoji && !item.quotedMessage) row.standaloneEmoji = emoji;
      break;
    }
    case 'image':
      row.uploading = !failed;
      row.image = {
        uri: item.localUri ?? remote(item.remote?.url),
        cacheKey: null,
        state: null,
        mediaId: null,
        mediaRevision: null,
        conversationId: item.conversationId,
        messageId: null,
        conversationSeq: null,
        width: item.width ?? item.remote?.width ?? null,
        height: item.height ?? item.remote?.height ?? null,
        local: !!item.localUri,
      };
      break;
    case 'video':
      row.uploading = !failed;
      row.video = {
        uri: item.localUri ?? remote(item.remote?.url),
        cacheKey: null,
        thumbnailUri: item.localThumbnailUri ?? remote(item.remote?.thumbnailUrl),
        thumbnailCacheKey: null,
        fallbackThumbnailUri: null,
        width: item.remote?.width ?? null,
        height: item.remote?.height ?? null,
        durationMs: item.durationMs ?? item.remote?.durationMs ?? null,
        local: !!item.localUri,
      };
      break;
    case 'voice':
      row.uploading = !failed;
      row.voice = {
        uri: item.localUri ?? remote(item.remote?.url),
        cacheKey: null,
        durationMs: item.durationMs,
        local: !!item.localUri,
        transcript: null,
      };
      break;
    case 'sticker': {
      row.uploading = !failed;
      const random = item.sticker.source === 'RANDOM' ? item.sticker : null;
      row.sticker = {
        uri: item.url && builtinMemeFile(item.url) ? memeImageSource(item.url) : remote(item.url),
        source: item.sticker.source,
        memeId: random ? null : item.sticker.source !== 'RANDOM' ? item.sticker.memeId : null,
        cacheKey: item.cacheKey ?? null,
        random: random
          ? {
              kind: random.kind,
              result: null,
              variant: null,
              assetVersion: null,
              stillUri: randomStickerStillSource({
                kind: random.kind,
                assetVersion: null,
                variant: null,
                stillUri: null,
              }),
              durationMs: null,
              playOnce: false,
            }
          : null,
      };
      break;
    }
  }
  return row;
}
