import { useCallback, useState, type ReactNode } from 'react';
import { ImagePreviewModal, type ImagePreviewModalProps, type PreviewImage } from './image-preview-modal';
import { VideoPlayerModal } from './video-player-modal';

export type ImagePreviewOptions = Omit<ImagePreviewModalProps, 'images' | 'initialIndex' | 'onClose'> & {
  onClose?(): void;
};

/**
 * The viewers of one screen: `showImage` opens the image viewer on a list of images, `showVideo` the player;
 * render `element` once anywhere in the screen (it draws over everything).
 */
export function useImagePreview(): {
  showImage(images: readonly PreviewImage[], index?: number, options?: ImagePreviewOptions): void;
  showVideo(uri: string, poster?: string | null): void;
  close(): void;
  element: ReactNode;
} {
  const [shown, setShown] = useState<
    | { kind: 'image'; images: readonly PreviewImage[]; index: number; options: ImagePreviewOptions }
    | { kind: 'video'; uri: string; poster: string | null }
    | null
  >(null);
  const close = useCallback(() => setShown(null), []);
  const showImage = useCallback((images: readonly PreviewImage[], index = 0, options: ImagePreviewOptions = {}) => {
    if (images.length > 0) setShown({ kind: 'image', images, index, options });
  }, []);
  const showVideo = useCallback(
    (uri: string, poster: string | null = null) => setShown({ kind: 'video', uri, poster }),
    [],
  );
  let element: ReactNode = null;
  if (shown?.kind === 'image') {
    const { onClose, ...options } = shown.options;
    element = (
      <ImagePreviewModal
        {...options}
        images={shown.images}
        initialIndex={shown.index}
        onClose={() => {
          close();
          onClose?.();
        }}
      />
    );
  } else if (shown?.kind === 'video') {
    element = <VideoPlayerModal uri={shown.uri} poster={shown.poster} onClose={close} />;
  }
  return { showImage, showVideo, close, element };
}
