import type { UploadSignature } from '@lurq/schemas';
import { isAbortError, throwIfAborted } from './image-upload-error.ts';
import type { UploadApi } from './upload-api.ts';

export interface UploadResult {
  url: string;
  host: string;
  objectKey: string;
}

/** The stored object's address: the signed URL when given, else host and key joined by exactly one "/". */
export function objectUrl(signature: Pick<UploadSignature, 'host' | 'objectKey' | 'signUrl'>): string {
  if (signature.signUrl) return signature.signUrl;
  return `${signature.host.replace(/\/+$/, '')}/${signature.objectKey.replace(/^\/+/, '')}`;
}

/** The storage POST: a plain request of its own, without the API's bearer token or cookies. */
export type StorageFetch = (
  url: string,
  init: { method: 'POST'; body: FormData; signal?: AbortSignal; credentials: 'omit' },
) => Promise<{
  ok: boolean;
  status: number;
  statusText: string;
  text(): Promise<string>;
}>;

export async function uploadWithSignedForm(
  request: { file: Blob; fileName: string; mimeType: string; signature: UploadSignature; signal?: AbortSignal },
  post: StorageFetch,
): Promise<void> {
  const { signature } = request;
  const form = new FormData();
  form.append('key', signature.objectKey);
  form.append('policy', signature.policy);
  form.append('OSSAccessKeyId', signature.accessKeyId);
  form.append('signature', signature.signature);
  form.append('success_action_status', '200');
  const file =
    request.file.type === request.mimeType ? request.file : new Blob([request.file], { type: request.mimeType });
  form.append('file', file, request.fileName);
  const response = await post(signature.host, {
    method: 'POST',
    body: form,
    credentials: 'omit',
    ...(request.signal ? { signal: request.signal } : {}),
  });
  if (!response.ok) {
    const body = await response.text().catch(() => '');
    throw new Error(`Signed form upload failed: ${response.status} ${response.statusText} - ${body}`);
  }
}

export interface UploadFileRequest {
  scene: string;
  file: Blob;
  fileName: string;
  mimeType: string;
  conversationId?: string;
  signal?: AbortSignal;
}

/** Signature, then signed form upload; the result names the stored object. */
export async function uploadFileToTos(
  api: UploadApi,
  request: UploadFileRequest,
  post: StorageFetch,
): Promise<UploadResult> {
  const scene = request.scene.trim();
  const fileName = request.fileName.trim();
  if (!scene) throw new Error('scene is required.');
  if (!fileName) throw new Error('fileName is required.');
  if (request.file.size === 0) throw new Error('fileUri is required.');
  throwIfAborted(request.signal);
  let signature: UploadSignature;
  try {
    signature = await api.requestUploadSignature({
      scene,
      fileName,
      ...(request.conversationId ? { conversationId: request.conversationId } : {}),
      ...(request.signal ? { signal: request.signal } : {}),
    });
  } catch (error) {
    if (!isAbortError(error)) console.warn('[upload] requestUploadSignature failed', error);
    throw error;
  }
  throwIfAborted(request.signal);
  try {
    await uploadWithSignedForm(
      {
        file: request.file,
        fileName,
        mimeType: request.mimeType,
        signature,
        ...(request.signal ? { signal: request.signal } : {}),
      },
      post,
    );
  } catch (error) {
    if (!isAbortError(error)) console.warn('[upload] uploadWithSignedForm failed', error);
    throw error;
  }
  throwIfAborted(request.signal);
  return { url: objectUrl(signature), host: signature.host, objectKey: signature.objectKey };
}

/** The page's fetch as the storage POST (never with credentials). */
export const pageStorageFetch: StorageFetch = (url, init) => globalThis.fetch(url, init);
