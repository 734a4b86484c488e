import { ApiResponseError, GROUP_ACCOUNT_CHANGED, PROPOSAL_UNAVAILABLE, t } from '@lurq/core';

/** What a failed group call shows: the server's own message, the account change, or the general text. */
export function groupErrorText(error: unknown): string {
  if (error instanceof Error && error.message === PROPOSAL_UNAVAILABLE) return t(PROPOSAL_UNAVAILABLE);
  if (error instanceof ApiResponseError && error.message) return error.message;
  if (error instanceof Error && (error.message === GROUP_ACCOUNT_CHANGED || error.message === 'group_full'))
    return error.message;
  return t('collaboration.error');
}
