import type { ImImage, ImMessage, ImStatefulImage } from '@lurq/schemas';

const isObj = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null;

export function mediaIdOf(image: ImImage | null | undefined): string | null {
  return image && 'mediaId' in image && typeof image.mediaId === 'string' && image.mediaId ? image.mediaId : null;
}

const stateOf = (image: ImImage): string | undefined => ('state' in image ? image.state : undefined);
const revisionOf = (image: ImImage): number =>
  'mediaRevision' in image && typeof image.mediaRevision === 'number' ? image.mediaRevision : -1;
const urlOf = (image: ImImage): string | undefined =>
  typeof image.url === 'string' && image.url ? image.url : undefined;

/** The image of a message payload, read without copying; null when there is none. */
export function messageImage(message: Pick<ImMessage, 'displayPayload'>): ImImage | null {
  const image = message.displayPayload?.image;
  return isObj(image) ? (image as unknown as ImImage) : null;
}

export function withMessageImage(message: ImMessage, image: ImImage): ImMessage {
  return { ...message, displayPayload: { ...(message.displayPayload ?? {}), image } };
}

/** Pending: still being prepared by the server, or ready with a media id but no address yet. */
export function isPendingImage(image: ImImage | null | undefined): boolean {
  if (!image || !mediaIdOf(image)) return false;
  const state = stateOf(image);
  return state === 'pending' || state === 'unavailable_retrying' || (state === 'ready' && !urlOf(image));
}

/** Ready without an address is no use for showing. */
export function isUsableImage(image: ImImage | null | undefined): boolean {
  return !!image && !(stateOf(image) === 'ready' && !urlOf(image));
}

/** Which of two images of the same message to keep: a lower revision or a step back never wins. */
export function mergeImageProjection(
  old: ImImage | null | undefined,
  next: ImImage | null | undefined,
): ImImage | null {
  if (!old) return next ?? null;
  if (!next) return old;
  const oldId = mediaIdOf(old);
  const nextId = mediaIdOf(next);
  if (!oldId || !nextId || oldId !== nextId) return next;
  const nextState = stateOf(next);
  if (nextState === 'unavailable' && revisionOf(next) < 0) return next;
  const oldRev = revisionOf(old);
  const nextRev = revisionOf(next);
  if (nextRev < oldRev) return old;
  if (nextRev === oldRev && stateOf(old) === 'ready') {
    if (nextState === 'pending' || nextState === 'unavailable_retrying') return old;
    if (nextState === 'ready' && !urlOf(next) && urlOf(old)) return old;
  }
  return next;
}

export function sameMediaId(a: ImImage | null | undefined, b: ImImage | null | undefined): boolean {
  const id = mediaIdOf(a);
  return id !== null && id === mediaIdOf(b);
}

export type { ImStatefulImage };
