export type PrivacyErrorCode = 'unavailable' | 'unconfirmed' | 'timeout' | 'account_mismatch';

const MESSAGES: Record<PrivacyErrorCode, string> = {
  unavailable: 'Privacy settings unavailable',
  unconfirmed: 'Privacy update unconfirmed',
  timeout: 'Privacy request timeout',
  account_mismatch: 'Privacy account mismatch',
};

/** A privacy call or save that did not go through; screens branch on `code`. */
export class PrivacyError extends Error {
  override readonly name = 'PrivacyError';
  readonly code: PrivacyErrorCode;

  constructor(code: PrivacyErrorCode) {
    super(MESSAGES[code]);
    this.code = code;
  }
}

export const isPrivacyError = (error: unknown, code?: PrivacyErrorCode): error is PrivacyError =>
  error instanceof PrivacyError && (code === undefined || error.code === code);
