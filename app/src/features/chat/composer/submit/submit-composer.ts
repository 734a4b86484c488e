import { imageErrorKey, type ComposedMedia, type IslandSendParts, type QuoteRef, type SendOptions } from '@lurq/core';
import type { UploadedComposerMedia } from '../media/composer-media-types';
import { ComposerMediaUploadError } from '../media/media-policy';

export interface SubmitDeps {
  requireIslandSend(parts: IslandSendParts): boolean;
  /** The island error's text (43101, 43102, 43103) or null. */
  islandErrorText(error: unknown): string | null;
  listed(): boolean;
  send(text: string, quote: QuoteRef | undefined, options: SendOptions): string | null;
  sendComposed(text: string, media: readonly ComposedMedia[], quote: QuoteRef | undefined): string[];
  toast(key: string): void;
  toastText(text: string): void;
}

export interface Submission {
  text: string;
  quote?: QuoteRef;
  /** The attached media, or null when none are attached. */
  media: { kinds: readonly ('image' | 'video')[]; ensureAllUploaded(): Promise<UploadedComposerMedia[]> } | null;
  /** Whether the agent's "looking" indicator may start (not in group chats). */
  looking: boolean;
}

export type SubmitResult = 'sent' | 'empty' | 'refused' | 'failed';

function composed(item: UploadedComposerMedia): ComposedMedia {
  const local = {
    clientMessageId: item.clientMessageId,
    ...(item.localUri ? { localUri: item.localUri } : {}),
  };
  if (item.kind === 'image') {
    return {
      kind: 'image',
      remote: item.remote,
      ...local,
      ...(item.width ? { width: item.width } : {}),
      ...(item.height ? { height: item.height } : {}),
    };
  }
  return {
    kind: 'video',
    remote: item.remote,
    ...local,
    ...(item.localThumbnailUri ? { localThumbnailUri: item.localThumbnailUri } : {}),
    ...(item.durationMs ? { durationMs: item.durationMs } : {}),
  };
}

/** The text of a failed upload before the send: the island's error, else the video's, else the image's. */
function uploadFailureText(error: ComposerMediaUploadError, deps: SubmitDeps): { key?: string; text?: string } {
  const islandText = deps.islandErrorText(error.cause);
  if (islandText) return { text: islandText };
  if (error.kind === 'video') return { key: 'chat.videoUploadFailedBeforeSend' };
  if (deps.listed() && imageErrorKey(error.cause) === 'im.media.too_large') return { key: 'im.media.too_large' };
  return { key: 'chat.imageUploadFailedBeforeSend' };
}

/**
 * A text, a quote and the attached media as one send. Without media the engine sends the text (its island check
 * refuses with a toast). With media: the island check with the media kinds, every upload finished (failed ones
 * once more), then text and media go out as one batch in the order shown. Anything short of a send keeps the
 * composer as it is.
 */
export async function submitComposer(submission: Submission, deps: SubmitDeps): Promise<SubmitResult> {
  const text = submission.text.trim();
  const { quote, media } = submission;
  if (!text && !media) return 'empty';
  if (!media) {
    return deps.send(text, quote, { source: 'user', looking: submission.looking }) ? 'sent' : 'refused';
  }
  const parts: IslandSendParts = {
    ...(text ? { text } : {}),
    quote: !!quote,
    media: media.kinds.map((kind) => ({ kind })),
  };
  if (!deps.requireIslandSend(parts)) return 'refused';
  let uploaded: UploadedComposerMedia[];
  try {
    uploaded = await media.ensureAllUploaded();
  } catch (error) {
    const failure = uploadFailureText(
      error instanceof ComposerMediaUploadError ? error : new ComposerMediaUploadError('image', undefined, error),
      deps,
    );
    if (failure.text) deps.toastText(failure.text);
    else if (failure.key) deps.toast(failure.key);
    return 'failed';
  }
  if (uploaded.length === 0) {
    if (!text) return 'empty';
    return deps.send(text, quote, { source: 'user', looking: submission.looking }) ? 'sent' : 'refused';
  }
  return deps.sendComposed(text, uploaded.map(composed), quote).length > 0 ? 'sent' : 'refused';
}
