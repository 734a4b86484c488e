import type { ChatImage, ChatRow } from './chat-row-types';

/** Shown by the viewer: a ready image with an address. */
export function canPreviewImage(image: ChatImage | undefined): image is ChatImage & { uri: string } {
  return !!image && !!image.uri && (image.state === null || image.state === 'ready');
}

const galleryKey = (image: ChatImage & { uri: string }) => image.cacheKey ?? image.uri;

/** The previewable images of all rows, oldest first, each cache key (or address) once. */
export function buildImageGallery(rows: readonly ChatRow[]): (ChatImage & { uri: string })[] {
  const seen = new Set<string>();
  const gallery: (ChatImage & { uri: string })[] = [];
  for (const row of rows) {
    if (row.kind !== 'message' || !canPreviewImage(row.image)) continue;
    const key = galleryKey(row.image);
    if (seen.has(key)) continue;
    seen.add(key);
    gallery.push(row.image);
  }
  return gallery;
}

/** Where the viewer opens: the pressed image's place, or a gallery of that image alone when it is not in it. */
export function findGalleryIndex(
  gallery: readonly (ChatImage & { uri: string })[],
  pressed: ChatImage & { uri: string },
): { gallery: readonly (ChatImage & { uri: string })[]; index: number } {
  const index = gallery.findIndex((image) => galleryKey(image) === galleryKey(pressed));
  return index >= 0 ? { gallery, index } : { gallery: [pressed], index: 0 };
}
