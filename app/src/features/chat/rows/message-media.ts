import { isAllowedMediaUrl, mediaIdOf, messageImage, type LocalMedia } from '@lurq/core';
import type { ImMessage } from '@lurq/schemas';
import { z } from 'zod';
import { memeImageSource, randomStickerStillSource } from '../../../ui/stickers/sticker-images';
import type { ChatImage, ChatSticker, ChatVideo, ChatVoice } from './chat-row-types';

// Server addresses pass the one media check; a local file of the sender's own send is ours. Fields a payload
// leaves out read as null (optional first: a transform alone would make the key required).
const remote = (value: unknown): string | null =>
  typeof value === 'string' && isAllowedMediaUrl(value) ? value : null;
const text = z
  .unknown()
  .optional()
  .transform((value) => (typeof value === 'string' && value.trim() !== '' ? value.trim() : null));
const positive = z
  .unknown()
  .optional()
  .transform((value) => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : null));

const videoSchema = z.object({
  url: text,
  objectKey: text,
  thumbnailUrl: text,
  thumbnailObjectKey: text,
  width: positive,
  height: positive,
  durationMs: positive,
});

const audioSchema = z.object({ url: text, objectKey: text, durationMs: positive, transcript: text });

const memeIdOf = z
  .unknown()
  .optional()
  .transform((value) => {
    const id = typeof value === 'string' && /^[1-9]\d{0,15}$/.test(value) ? Number(value) : value;
    return typeof id === 'number' && Number.isSafeInteger(id) && id > 0 ? id : null;
  });

const stickerSchema = z.object({
  source: z.enum(['PRESET', 'CUSTOM', 'RANDOM']),
  memeId: memeIdOf,
  url: text,
  kind: text,
  result: text,
  variant: text,
  assetVersion: text,
  stillUrl: text,
  durationMs: positive,
});

const payloadField = (message: ImMessage, field: string): unknown => message.displayPayload?.[field];

/** The image of a message row: the local file while the server's copy is ready, else the server's address. */
export function rowImage(message: ImMessage, local: LocalMedia | undefined): ChatImage | undefined {
  const image = messageImage(message);
  if (!image) return undefined;
  const mediaId = mediaIdOf(image);
  const state = 'state' in image && image.state ? image.state : mediaId ? 'ready' : null;
  const server = remote(image.url);
  const useLocal = !!local?.image && (state === null || state === 'ready');
  return {
    uri: useLocal ? local!.image! : server,
    cacheKey: useLocal ? null : (mediaId ?? image.objectKey ?? server),
    state,
    mediaId,
    mediaRevision: 'mediaRevision' in image && typeof image.mediaRevision === 'number' ? image.mediaRevision : null,
    conversationId: message.conversationId,
    messageId: message.messageId,
    conversationSeq: message.conversationSeq,
    width: image.width ?? null,
    height: image.height ?? null,
    local: useLocal,
  };
}

export function rowVideo(message: ImMessage, local: LocalMedia | undefined): ChatVideo | undefined {
  const parsed = videoSchema.safeParse(payloadField(message, 'video'));
  if (!parsed.success) return undefined;
  const video = parsed.data;
  const server = remote(video.url);
  const serverThumb = remote(video.thumbnailUrl);
  return {
    uri: local?.video ?? server,
    cacheKey: local?.video ? null : (video.objectKey ?? server),
    thumbnailUri: local?.videoThumbnail ?? serverThumb,
    thumbnailCacheKey: local?.videoThumbnail ? null : (video.thumbnailObjectKey ?? serverThumb),
    fallbackThumbnailUri: local?.videoThumbnail ? serverThumb : null,
    width: video.width,
    height: video.height,
    durationMs: video.durationMs,
    local: !!local?.video,
  };
}

export function rowVoice(message: ImMessage, local: LocalMedia | undefined): ChatVoice | undefined {
  const parsed = audioSchema.safeParse(payloadField(message, 'audio'));
  if (!parsed.success) return undefined;
  const audio = parsed.data;
  const server = remote(audio.url);
  return {
    uri: local?.voice ?? server,
    cacheKey: local?.voice ? null : (audio.objectKey ?? server),
    durationMs: audio.durationMs,
    local: !!local?.voice,
    transcript: audio.transcript,
  };
}

export function rowSticker(message: ImMessage, playOnce: boolean): ChatSticker | undefined {
  const parsed = stickerSchema.safeParse(payloadField(message, 'sticker'));
  if (!parsed.success) return undefined;
  const sticker = parsed.data;
  const uri = remote(sticker.url);
  if (sticker.source !== 'RANDOM') {
    return {
      // a sticker of the built-in group shows the program's own picture
      uri: uri ? memeImageSource(uri) : null,
      source: sticker.source,
      memeId: sticker.memeId,
      cacheKey: sticker.source === 'CUSTOM' && sticker.memeId ? `custom-meme:${sticker.memeId}` : uri,
      random: null,
    };
  }
  return {
    uri,
    source: 'RANDOM',
    memeId: null,
    cacheKey: uri,
    random: {
      kind: sticker.kind ?? '',
      result: sticker.result,
      variant: sticker.variant,
      assetVersion: sticker.assetVersion,
      stillUri: randomStickerStillSource({
        kind: sticker.kind ?? '',
        assetVersion: sticker.assetVersion,
        variant: sticker.variant,
        stillUri: remote(sticker.stillUrl),
      }),
      durationMs: sticker.durationMs,
      playOnce,
    },
  };
}
