import { useMemo, type ReactNode } from 'react';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';
import type { Rect } from '../../../ui/image-preview/paging';
import { useImagePreview } from '../../../ui/image-preview/use-image-preview';
import type { ChatRowHooks } from '../bubbles/row-renderers';
import type { ChatImage } from '../rows/chat-row-types';

/** Where a message's picture sits on screen now, if it is shown. */
function measureMessageImage(messageId: string | null): Rect | null {
  if (!messageId) return null;
  const image = document.querySelector(`[data-message-id="${CSS.escape(messageId)}"] img`);
  const box = image?.getBoundingClientRect();
  return box && box.width > 0 ? { x: box.x, y: box.y, width: box.width, height: box.height } : null;
}

/** The image viewer and the video player of a list of chat rows (the chat itself, the history page). */
export function useChatViewers(): {
  hooks: Pick<ChatRowHooks, 'openImageViewer' | 'openVideoPlayer'>;
  element: ReactNode;
  close(): void;
} {
  const messaging = useMessaging();
  const preview = useImagePreview();
  const { showImage, showVideo } = preview;
  const hooks = useMemo<Pick<ChatRowHooks, 'openImageViewer' | 'openVideoPlayer'>>(
    () => ({
      openImageViewer: (gallery: readonly (ChatImage & { uri: string })[], index: number) =>
        showImage(
          gallery.map((image) => ({ uri: image.uri, width: image.width, height: image.height })),
          index,
          {
            measureOrigin: (at) => measureMessageImage(gallery[at]?.messageId ?? null),
            reloadImage: (at) => {
              const image = gallery[at];
              if (image?.messageId)
                void messaging.pendingMedia.retryMessageMedia(image.conversationId, image.messageId);
            },
          },
        ),
      openVideoPlayer: (row) => {
        const video = row.video;
        if (video?.uri) showVideo(video.uri, video.thumbnailUri ?? video.fallbackThumbnailUri);
      },
    }),
    [messaging, showImage, showVideo],
  );
  return { hooks, element: preview.element, close: preview.close };
}
