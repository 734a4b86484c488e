import { uploadSignatureResponseSchema, type UploadSignature } from '@lurq/schemas';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient } from '../http/http-types.ts';

export const UPLOAD_SIGNATURE_INVALID = 'Upload signature response is missing required fields.';

export class UploadSignatureError extends Error {
  override readonly name = 'UploadSignatureError';
  override readonly cause: unknown;

  constructor(cause: unknown) {
    super(UPLOAD_SIGNATURE_INVALID);
    this.cause = cause;
  }
}

export interface UploadApi {
  requestUploadSignature(request: {
    scene: string;
    fileName: string;
    conversationId?: string;
    signal?: AbortSignal;
  }): Promise<UploadSignature>;
}

export function createUploadApi(http: HttpClient): UploadApi {
  return {
    async requestUploadSignature({ scene, fileName, conversationId, signal }) {
      const query: Record<string, string> = { scene, fileName };
      if (conversationId) query.conversationId = conversationId;
      const data = await http.get('/api/attachment/oss/signature', { query, ...(signal ? { signal } : {}) });
      try {
        return parseStrict(uploadSignatureResponseSchema, data);
      } catch (error) {
        throw new UploadSignatureError(error);
      }
    },
  };
}
