import type { ImageCodec } from './image-codec.ts';
import { compressImageBeforeUpload, type AnimatedBudget, type PrepareOptions } from './image-prepare.ts';
import { ImageUploadError, toImageUploadError } from './image-upload-error.ts';
import { uploadFileToTos, type StorageFetch, type UploadResult } from './signed-upload.ts';
import type { UploadApi } from './upload-api.ts';

export interface ImageUploadOptions extends Omit<PrepareOptions, 'animatedBudget'> {
  scene: string;
  file: Blob;
  fileName: string;
  mimeType?: string;
  maxUploadBytes?: number;
  conversationId?: string;
  signal?: AbortSignal;
}

export interface ImageUploadResult extends UploadResult {
  /** The prepared file, to show while the server's copy is not there yet. */
  preparedFile: Blob;
  width?: number;
  height?: number;
  animationDropped: boolean;
}

export interface ImageUploader {
  uploadImageFile(options: ImageUploadOptions): Promise<ImageUploadResult>;
}

export function createImageUploader(deps: {
  api: UploadApi;
  codec: ImageCodec;
  post: StorageFetch;
  animatedBudget(): AnimatedBudget;
}): ImageUploader {
  return {
    async uploadImageFile(options) {
      try {
        if (!options.scene.trim()) throw new ImageUploadError('INVALID_INPUT', 'scene is required.');
        if (!options.fileName.trim()) throw new ImageUploadError('INVALID_INPUT', 'fileName is required.');
        const prepared = await compressImageBeforeUpload(
          {
            file: options.file,
            fileName: options.fileName.trim(),
            ...(options.mimeType ? { mimeType: options.mimeType } : {}),
          },
          {
            ...options,
            ...(options.preserveAnimation ? { animatedBudget: deps.animatedBudget() } : {}),
          },
          deps.codec,
        );
        if (options.maxUploadBytes !== undefined && prepared.file.size > options.maxUploadBytes) {
          throw new ImageUploadError('TOO_LARGE', 'Prepared image exceeds byte limit');
        }
        const uploaded = await uploadFileToTos(
          deps.api,
          {
            scene: options.scene,
            file: prepared.file,
            fileName: prepared.fileName,
            mimeType: prepared.mimeType,
            ...(options.conversationId ? { conversationId: options.conversationId } : {}),
            ...(options.signal ? { signal: options.signal } : {}),
          },
          deps.post,
        );
        return {
          ...uploaded,
          preparedFile: prepared.file,
          ...(prepared.width ? { width: prepared.width } : {}),
          ...(prepared.height ? { height: prepared.height } : {}),
          animationDropped: prepared.animationDropped,
        };
      } catch (error) {
        if (error instanceof Error && error.name === 'AbortError') throw error;
        throw toImageUploadError(error);
      }
    },
  };
}
