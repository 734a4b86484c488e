import type { OutgoingImage, OutgoingVoice } from '../im/send-bodies.ts';
import { extractPhotoExif } from './exif-read.ts';
import type { ImageUploader } from './image-upload.ts';
import { uploadFileToTos, type StorageFetch } from './signed-upload.ts';
import type { UploadApi } from './upload-api.ts';

/** Uploads a picked image for a chat message (scene "message_image"); its location stays behind. */
export function createMessageImageUpload(uploader: ImageUploader) {
  return async (file: Blob, fileName: string, conversationId: string): Promise<OutgoingImage> => {
    const exif = await extractPhotoExif(file).catch(() => null);
    const uploaded = await uploader.uploadImageFile({
      scene: 'message_image',
      file,
      fileName,
      conversationId,
      preserveAnimation: true,
    });
    return {
      url: uploaded.url,
      objectKey: uploaded.objectKey,
      width: uploaded.width ?? null,
      height: uploaded.height ?? null,
      ...(exif ? { exif } : {}),
    };
  };
}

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
