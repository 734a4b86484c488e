import type { ImImage } from '@lurq/schemas';
import type { MessageCacheStore } from './message-cache-store.ts';
import { displayMessages } from './display-messages.ts';
import { mediaIdOf, messageImage } from './images.ts';
import { MEDIA_ERROR_COOLDOWN_MS, type PendingMedia } from './pending-media.ts';

export interface ChatImageRef {
  mediaId: string;
  conversationId: string;
  messageId: string;
  /** The address the view had (a local file right after sending). */
  uri?: string | null;
  local?: boolean;
  cacheKey?: string;
}

export interface ChatImageState {
  state: 'pending' | 'ready' | 'unavailable_retrying' | 'unavailable';
  mediaId: string;
  revision: number | null;
  mime: string | null;
  cacheKey: string;
  uri: string;
}

/** Where the image view takes a chat image from: the cached message as it stands now. */
export function createChatImageSource(deps: { cache: MessageCacheStore; pendingMedia: PendingMedia }) {
  return {
    retryDelayMs: MEDIA_ERROR_COOLDOWN_MS,
    current(image: ChatImageRef): ChatImageState {
      const cache = deps.cache.getState().byConversation[image.conversationId];
      const message = displayMessages(cache).find((candidate) => candidate.messageId === image.messageId);
      const gone = {
        state: 'unavailable' as const,
        mediaId: image.mediaId,
        revision: null,
        mime: null,
        cacheKey: image.mediaId,
        uri: '',
      };
      if (!message || cache?.hiddenMessageIds.has(image.messageId)) return gone;
      const found: ImImage | null = messageImage(message);
      if (!found || mediaIdOf(found) !== image.mediaId) return gone;
      const state = ('state' in found && found.state) || 'ready';
      const remote = found.url ?? '';
      // a file just sent shows from disk while the server's copy is ready
      const uri = state === 'ready' && image.local && image.uri ? image.uri : remote;
      return {
        state,
        mediaId: image.mediaId,
        revision: 'mediaRevision' in found && typeof found.mediaRevision === 'number' ? found.mediaRevision : null,
        mime: 'mime' in found ? (found.mime ?? null) : null,
        cacheKey: image.mediaId,
        uri,
      };
    },
    refresh: (image: ChatImageRef) => deps.pendingMedia.retryMessageMedia(image.conversationId, image.messageId),
    isRetryExhausted: (image: ChatImageRef) =>
      deps.pendingMedia.isMessageMediaRetryExhausted(image.conversationId, image.mediaId),
  };
}
