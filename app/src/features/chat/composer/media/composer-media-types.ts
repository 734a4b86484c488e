import type { OutgoingImage, OutgoingVideo } from '@lurq/core';
import type { StoreApi } from 'zustand/vanilla';
import type { ComposerMediaKind, ComposerMediaMode } from './media-policy';

export type ComposerMediaStatus = 'downloading' | 'readFailed' | 'preparing' | 'uploading' | 'ready' | 'failed';

/** One attached photo or video, in display order; its id becomes the message's client message id. */
export interface ComposerMediaItem {
  id: string;
  kind: ComposerMediaKind;
  status: ComposerMediaStatus;
  /** 0..1 while the picked file is read. */
  progress: number;
  localUri?: string;
  width?: number;
  height?: number;
  durationMs?: number;
  localThumbnailUri?: string;
  /** A video preparation failure. */
  failCode?: string;
  remote?: OutgoingImage | OutgoingVideo;
}

/** A picked file, read on demand (with progress) into an asset. */
export interface PickedSelection {
  kind: ComposerMediaKind;
  /** Bytes, when the picker knows them. */
  size?: number;
  load(onProgress: (fraction: number) => void): Promise<PickedAsset>;
  dispose?(): void;
}

export interface PickedAsset {
  kind: ComposerMediaKind;
  file: Blob;
  fileName: string;
  mimeType: string;
  width?: number;
  height?: number;
  durationMs?: number;
}

export type VideoPreparation =
  { outcome: 'prepared' | 'unavailable' | 'skipped'; file: Blob } | { outcome: 'failed'; code: string };

export interface ComposerMediaDeps {
  conversationId: string;
  mode(): ComposerMediaMode;
  can(capability: ComposerMediaKind): boolean;
  /** The prepared image's byte cap (listed islands with "image"), or undefined. */
  imageByteCap(): number | undefined;
  videoPrepareEnabled(): boolean;
  newId(): string;
  now(): number;
  uploadImage(
    file: Blob,
    fileName: string,
    conversationId: string,
    options: { maxUploadBytes?: number; mimeType?: string; signal?: AbortSignal },
  ): Promise<OutgoingImage>;
  uploadVideo(
    asset: PickedAsset,
    target: { conversationId: string; clientMessageId: string },
    options: { signal?: AbortSignal },
  ): Promise<OutgoingVideo>;
  prepareVideo(file: Blob): Promise<VideoPreparation>;
  /** An address to show a local file or thumbnail by; null when none can be drawn. */
  objectUrl(file: Blob): string;
  revokeUrl(url: string): void;
  thumbnail(file: Blob): Promise<Blob | null>;
  toast(key: string): void;
}

/** An uploaded item as the send takes it. */
export interface UploadedComposerMedia {
  clientMessageId: string;
  kind: ComposerMediaKind;
  remote: OutgoingImage | OutgoingVideo;
  localUri?: string;
  width?: number;
  height?: number;
  localThumbnailUri?: string;
  durationMs?: number;
}

export interface ComposerMediaState {
  items: ComposerMediaItem[];
}

export interface ComposerMedia {
  store: StoreApi<ComposerMediaState>;
  addSelections(selections: readonly PickedSelection[]): void;
  /** Files already read (pasted images, camera photos): admitted at once when a slot of their kind is free. */
  addAssets(assets: readonly PickedAsset[]): void;
  remove(id: string): void;
  retry(id: string): void;
  reorder(ids: readonly string[]): void;
  ensureAllUploaded(): Promise<UploadedComposerMedia[]>;
  /** After a send: the items are the engine's now, their local addresses stay. */
  clear(options?: { keepUrls?: boolean }): void;
  /** Leaving the conversation: everything stops, except uploads a send is waiting on. */
  dispose(): void;
  /** Mounted (again): results are applied from now on. */
  activate(): void;
}
