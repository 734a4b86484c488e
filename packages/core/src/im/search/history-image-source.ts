import type { ImImage, ImMessage } from '@lurq/schemas';
import type { ChatImageRef } from '../cache/chat-image-source.ts';
import { mediaIdOf, mergeImageProjection, messageImage } from '../cache/images.ts';

/** A failed picture on the history page is read again at most this often, this long apart. */
export const HISTORY_IMAGE_TRIES = 2;
export const HISTORY_IMAGE_RETRY_MS = 600;

export interface HistoryImageSourceDeps {
  /** The pending-media call for the page's conversation. */
  fetchMessageMedia(messageIds: string[]): Promise<{ items: { messageId: string; image: ImImage }[] }>;
  /** The page's message of that id, or null once it left the page. */
  shown(messageId: string): ImMessage | null;
  /** Puts a fresher picture into the page's message. */
  replaceImage(messageId: string, image: ImImage): void;
}

export interface HistoryImageSource {
  retryDelayMs: number;
  /** Reads the message's picture again; true when a fresher one was put in. */
  refresh(image: ChatImageRef): Promise<boolean>;
  /** No more tries for this picture: it shows as unavailable. */
  isRetryExhausted(image: ChatImageRef): boolean;
}

/**
 * `createHistoryImageSource`: the history page's own source for pictures that fail to load. The page's messages
 * are mostly outside the chat's cache, so its pictures are refreshed into the page's copies, each at most twice.
 */
export function createHistoryImageSource(deps: HistoryImageSourceDeps): HistoryImageSource {
  const tries = new Map<string, number>();
  const key = (image: ChatImageRef) => `${image.messageId}|${image.mediaId}`;
  const exhausted = (image: ChatImageRef) =>
    (tries.get(key(image)) ?? 0) >= HISTORY_IMAGE_TRIES || deps.shown(image.messageId) === null;
  return {
    retryDelayMs: HISTORY_IMAGE_RETRY_MS,
    isRetryExhausted: exhausted,
    async refresh(image) {
      if (exhausted(image)) return false;
      tries.set(key(image), (tries.get(key(image)) ?? 0) + 1);
      try {
        const answer = await deps.fetchMessageMedia([image.messageId]);
        const fresh = answer.items.find((item) => item.messageId === image.messageId)?.image;
        const message = deps.shown(image.messageId);
        if (!fresh || !message || mediaIdOf(fresh) !== image.mediaId) return false;
        const merged = mergeImageProjection(messageImage(message), fresh);
        if (!merged) return false;
        deps.replaceImage(image.messageId, merged);
        return true;
      } catch {
        return false;
      }
    },
  };
}
