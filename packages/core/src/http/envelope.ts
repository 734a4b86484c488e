import { ApiResponseError } from '../errors/api-response-error.ts';

export const MALFORMED_ENVELOPE_MESSAGE = 'Malformed BaseResponse: missing numeric `code`';

/** Returns the envelope's `data` on code 0 (whatever the HTTP status) or throws `ApiResponseError`. */
export function unwrapBaseResponse(body: unknown, httpStatus?: number): unknown {
  if (typeof body !== 'object' || body === null || Array.isArray(body)) throw new Error(MALFORMED_ENVELOPE_MESSAGE);
  const envelope = body as Record<string, unknown>;
  if (typeof envelope.code !== 'number') throw new Error(MALFORMED_ENVELOPE_MESSAGE);
  if (envelope.code === 0) return envelope.data ?? null;
  const message = typeof envelope.message === 'string' && envelope.message ? envelope.message : 'request failed';
  const data =
    envelope.code === 429 && typeof envelope.retryAfterSeconds === 'number'
      ? { retryAfterSeconds: envelope.retryAfterSeconds, limitScope: envelope.limitScope }
      : envelope.data;
  return throwApiError(envelope.code, message, data, httpStatus);
}

function throwApiError(code: number, message: string, data: unknown, httpStatus?: number): never {
  throw new ApiResponseError(code, message, data, httpStatus);
}
