import { textKeys } from '@lurq/core';

export const MAX_COMPOSER_MEDIA = 9;
export const SPLIT_MAX_IMAGES = 9;
export const SPLIT_MAX_VIDEOS = 1;
export const MESSAGE_VIDEO_MAX_BYTES = 52_428_800;

export type ComposerMediaMode = 'split' | 'total';
export type ComposerMediaKind = 'image' | 'video';

export interface RemainingSlots {
  /** Free slots of any kind; the plus button shows the limit instead of opening at 0. */
  total: number;
  image: number;
  video: number;
}

/**
 * Split mode allows 9 images and 1 video, counted apart; total mode 9 items of either kind, the same count left
 * for both.
 */
export function remainingSlots(items: readonly { kind: ComposerMediaKind }[], mode: ComposerMediaMode): RemainingSlots {
  if (mode === 'split') {
    const image = Math.max(0, SPLIT_MAX_IMAGES - items.filter((item) => item.kind === 'image').length);
    const video = Math.max(0, SPLIT_MAX_VIDEOS - items.filter((item) => item.kind === 'video').length);
    return { total: image + video, image, video };
  }
  const left = Math.max(0, MAX_COMPOSER_MEDIA - items.length);
  return { total: left, image: left, video: left };
}

export function limitToastKey(mode: ComposerMediaMode): string {
  return mode === 'split' ? 'chat.attachmentLimitReachedSplit' : 'chat.attachmentLimitReached';
}

/** A video goes out only with a known size within the cap; an unreadable size counts as too large. */
export function videoSizeAllowed(bytes: number | null | undefined): boolean {
  return typeof bytes === 'number' && Number.isFinite(bytes) && bytes >= 0 && bytes <= MESSAGE_VIDEO_MAX_BYTES;
}

/** Preparation failures that would fail the same way again: shown once, never retried. */
export function videoPrepareFailureKey(code: string): string {
  if (code === 'recheck_too_large' || code === 'estimated_too_large') return 'chat.videoTranscodeTooLarge';
  if (code === 'source_unusable') return 'chat.videoUnreadable';
  return 'chat.videoTranscodeFailed';
}

export function isDeterministicVideoFailure(code: string | undefined): boolean {
  return code === 'recheck_too_large' || code === 'estimated_too_large' || code === 'source_unusable';
}

export class ComposerMediaUploadError extends Error {
  override readonly name = 'ComposerMediaUploadError';
  readonly kind: ComposerMediaKind;
  override readonly cause: unknown;

  constructor(kind: ComposerMediaKind, detail?: string, cause?: unknown) {
    super(detail ?? `Composer ${kind} upload failed before send.`);
    this.kind = kind;
    this.cause = cause;
  }
}

/** Texts the composer shows by a key chosen at run time. */
export const COMPOSER_TEXT_KEYS = textKeys(
  'chat.attachmentLimitReached',
  'chat.attachmentLimitReachedSplit',
  'chat.videoTooLarge',
  'chat.videoTranscodeTooLarge',
  'chat.videoUnreadable',
  'chat.videoTranscodeFailed',
  'chat.videoUploadFailedBeforeSend',
  'chat.imageUploadFailedBeforeSend',
  'chat.quotePreviewImage',
  'chat.quotePreviewVideo',
  'chat.quotePreviewVoice',
  'chat.quotePreviewSticker',
  'chat.quotePreviewCard',
  'chat.voiceKeyboard',
  'chat.voiceToggle',
  'im.media.too_large',
);
