import { ApiResponseError, t } from '@lurq/core';

export const OTP_RESEND_SECONDS = 60;
export const OTP_LENGTH = 6;

/** Seconds the server asks this destination to wait, when it is a per-destination limit within the resend span. */
export function destinationRetrySeconds(error: unknown): number {
  if (!(error instanceof ApiResponseError) || error.code !== 429) return 0;
  const data = error.data;
  if (typeof data !== 'object' || data === null) return 0;
  const { limitScope, retryAfterSeconds } = data as { limitScope?: unknown; retryAfterSeconds?: unknown };
  if (limitScope !== 'destination') return 0;
  if (typeof retryAfterSeconds !== 'number' || !Number.isInteger(retryAfterSeconds)) return 0;
  return retryAfterSeconds >= 1 && retryAfterSeconds <= OTP_RESEND_SECONDS ? retryAfterSeconds : 0;
}

/** The server's message for a backend refusal; a fixed text for anything else (transport, parsing). */
export function loginErrorText(error: unknown): string {
  return error instanceof ApiResponseError ? error.message : t('login.errorFallback');
}

/** A refused code (wrong, expired or rate-limited) cannot be sent again unchanged. */
export function isCodeRejection(error: unknown): boolean {
  return error instanceof ApiResponseError && (error.code === 400 || error.code === 429);
}
