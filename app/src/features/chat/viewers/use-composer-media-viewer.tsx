import { useCallback, type ReactNode } from 'react';
import { useImagePreview } from '../../../ui/image-preview/use-image-preview';
import type { ComposerMediaItem } from '../composer/media/composer-media-types';

/** Pressing an attached photo shows the attached photos in the viewer; a video plays. */
export function useComposerMediaViewer(items: readonly ComposerMediaItem[]): {
  onPressImage(id: string): void;
  onPressVideo(id: string): void;
  element: ReactNode;
} {
  const { showImage, showVideo, element } = useImagePreview();
  const onPressImage = useCallback(
    (id: string) => {
      const images = items.filter((item) => item.kind === 'image' && item.localUri);
      const index = images.findIndex((item) => item.id === id);
      if (index < 0) return;
      showImage(
        images.map((item) => ({ uri: item.localUri!, width: item.width ?? null, height: item.height ?? null })),
        index,
      );
    },
    [items, showImage],
  );
  const onPressVideo = useCallback(
    (id: string) => {
      const item = items.find((candidate) => candidate.id === id);
      if (item?.localUri) showVideo(item.localUri, item.localThumbnailUri ?? null);
    },
    [items, showVideo],
  );
  return { onPressImage, onPressVideo, element };
}
