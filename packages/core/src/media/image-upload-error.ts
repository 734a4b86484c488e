export type ImageUploadErrorCode =
  'INVALID_INPUT' | 'SIGNATURE_FAILED' | 'UPLOAD_FAILED' | 'TOO_LARGE' | 'TRANSCODE_FAILED' | 'UNKNOWN';

export class ImageUploadError extends Error {
  override readonly name = 'ImageUploadError';
  readonly code: ImageUploadErrorCode;
  override readonly cause: unknown;

  constructor(code: ImageUploadErrorCode, message: string, cause?: unknown) {
    super(message);
    this.code = code;
    this.cause = cause;
  }
}

export const UPLOAD_ABORTED_MESSAGE = 'Upload aborted.';

export function createAbortError(): Error {
  const error = new Error(UPLOAD_ABORTED_MESSAGE);
  error.name = 'AbortError';
  return error;
}

export function isAbortError(error: unknown): boolean {
  return typeof error === 'object' && error !== null && (error as { name?: unknown }).name === 'AbortError';
}

export function throwIfAborted(signal: AbortSignal | undefined): void {
  if (signal?.aborted) throw createAbortError();
}

/** Any failure as an `ImageUploadError`, classified by its message when it is not one already. */
export function toImageUploadError(error: unknown): ImageUploadError {
  if (error instanceof ImageUploadError) return error;
  const message = error instanceof Error ? error.message : 'Unknown upload error.';
  let code: ImageUploadErrorCode = 'UNKNOWN';
  if (/scene is required|fileUri is required|fileName is required/.test(message)) code = 'INVALID_INPUT';
  else if (message.includes('Upload signature')) code = 'SIGNATURE_FAILED';
  else if (message.includes('Signed form upload failed')) code = 'UPLOAD_FAILED';
  return new ImageUploadError(code, message, error);
}
