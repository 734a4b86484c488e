import type { OutgoingImage, OutgoingVideo, OutgoingVoice } from '../im/send-bodies.ts';
import { extractPhotoExif } from './exif-read.ts';
import { throwIfAborted } from './image-upload-error.ts';
import type { ImageUploader } from './image-upload.ts';
import { uploadFileToTos, type StorageFetch } from './signed-upload.ts';
import type { UploadApi } from './upload-api.ts';

export interface MessageImageUploadOptions {
  /** Listed islands refuse prepared images above this many bytes ("TOO_LARGE"). */
  maxUploadBytes?: number;
  mimeType?: string;
  signal?: AbortSignal;
}

/** The cap on a prepared image for listed islands with the "image" capability. */
export const LISTED_ISLAND_IMAGE_MAX_BYTES = 10_485_760;

/**
 * Uploads a picked image for a chat message (scene "message_image", animation kept, HEIC as JPEG). Its EXIF is
 * read beside the upload and never carries the location, which the upload strips from the file as well.
 */
export function createMessageImageUpload(uploader: ImageUploader) {
  return async (
    file: Blob,
    fileName: string,
    conversationId: string,
    options: MessageImageUploadOptions = {},
  ): Promise<OutgoingImage> => {
    const [exif, uploaded] = await Promise.all([
      extractPhotoExif(file).catch(() => null),
      uploader.uploadImageFile({
        scene: 'message_image',
        file,
        fileName,
        conversationId,
        preserveAnimation: true,
        transcodeHeicToJpeg: true,
        ...(options.mimeType ? { mimeType: options.mimeType } : {}),
        ...(options.maxUploadBytes !== undefined ? { maxUploadBytes: options.maxUploadBytes } : {}),
        ...(options.signal ? { signal: options.signal } : {}),
      }),
    ]);
    return {
      url: uploaded.url,
      objectKey: uploaded.objectKey,
      width: uploaded.width ?? null,
      height: uploaded.height ?? null,
      ...(exif ? { exif } : {}),
    };
  };
}

export type MessageImageUpload = ReturnType<typeof createMessageImageUpload>;

/** Uploads a voice recording (scene "message_audio", "audio/mp4") under the given file name. */
export function createMessageVoiceUpload(api: UploadApi, post: StorageFetch) {
  return async (file: Blob, fileName: string, conversationId: string): Promise<Omit<OutgoingVoice, 'durationMs'>> => {
    const uploaded = await uploadFileToTos(
      api,
      { scene: 'message_audio', file, fileName, mimeType: 'audio/mp4', conversationId },
      post,
    );
    return { url: uploaded.url, objectKey: uploaded.objectKey };
  };
}

export const VIDEO_THUMBNAIL_WAIT_MS = 10_000;
export const REMEMBERED_VIDEO_THUMBNAILS = 64;

export interface MessageVideoAsset {
  file: Blob;
  fileName: string;
  mimeType: string;
  width?: number;
  height?: number;
  durationMs?: number;
}

export interface MessageVideoUploadDeps {
  api: UploadApi;
  post: StorageFetch;
  /** A JPEG of the video's first frame, or null when none can be drawn. */
  generateThumbnail(file: Blob): Promise<Blob | null>;
  uploadThumbnail(file: Blob, fileName: string, conversationId: string, signal?: AbortSignal): Promise<OutgoingImage>;
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const positive = (value: number | null | undefined) =>
  typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.round(value) : undefined;

/**
 * Uploads a chat video (scene "message_video") and, beside it, its first frame as an image; a thumbnail that takes
 * longer than 10 s or fails is left out. Thumbnails already uploaded for the same conversation, message and file
 * are used again (the last 64).
 */
export function createMessageVideoUpload(deps: MessageVideoUploadDeps) {
  const thumbnails = new Map<string, { file: Blob; upload: Promise<OutgoingImage | null> }>();

  function thumbnailFor(
    asset: MessageVideoAsset,
    conversationId: string,
    clientMessageId: string,
    signal?: AbortSignal,
  ) {
    const key = `${conversationId}\n${clientMessageId}`;
    const known = thumbnails.get(key);
    if (known && known.file === asset.file) {
      thumbnails.delete(key);
      thumbnails.set(key, known);
      return known.upload;
    }
    const upload = (async () => {
      const frame = await deps.generateThumbnail(asset.file);
      if (!frame) return null;
      return deps.uploadThumbnail(frame, `video-thumbnail-${clientMessageId}.jpg`, conversationId, signal);
    })().catch(() => null);
    // a failed thumbnail is not remembered: the next try draws it again
    void upload.then((result) => {
      if (result === null && thumbnails.get(key)?.upload === upload) thumbnails.delete(key);
    });
    thumbnails.set(key, { file: asset.file, upload });
    while (thumbnails.size > REMEMBERED_VIDEO_THUMBNAILS) thumbnails.delete(thumbnails.keys().next().value!);
    return upload;
  }

  function withinWait(upload: Promise<OutgoingImage | null>): Promise<OutgoingImage | null> {
    return new Promise((resolve) => {
      const timer = deps.setTimeout(() => resolve(null), VIDEO_THUMBNAIL_WAIT_MS);
      void upload.then((result) => {
        deps.clearTimeout(timer);
        resolve(result);
      });
    });
  }

  return async (
    asset: MessageVideoAsset,
    target: { conversationId: string; clientMessageId: string },
    options: { signal?: AbortSignal } = {},
  ): Promise<OutgoingVideo> => {
    throwIfAborted(options.signal);
    const thumbnail = withinWait(thumbnailFor(asset, target.conversationId, target.clientMessageId, options.signal));
    const uploaded = await uploadFileToTos(
      deps.api,
      {
        scene: 'message_video',
        file: asset.file,
        fileName: asset.fileName,
        mimeType: asset.mimeType,
        conversationId: target.conversationId,
        ...(options.signal ? { signal: options.signal } : {}),
      },
      deps.post,
    );
    const cover = await thumbnail;
    throwIfAborted(options.signal);
    const width = positive(asset.width);
    const height = positive(asset.height);
    const durationMs = positive(asset.durationMs);
    return {
      url: uploaded.url,
      objectKey: uploaded.objectKey,
      ...(cover ? { thumbnailObjectKey: cover.objectKey, thumbnailUrl: cover.url } : {}),
      ...(width ? { width } : {}),
      ...(height ? { height } : {}),
      ...(durationMs ? { durationMs } : {}),
    };
  };
}

export type MessageVideoUpload = ReturnType<typeof createMessageVideoUpload>;
