import { ApiResponseError } from '../../errors/api-response-error.ts';
import type { IslandErrors } from '../../islands/island-errors.ts';

export const CROSS_REGION_CONSENT_CODE = 44014;
export const RISK_BLOCKED_MESSAGE = 'IM_MESSAGE_RISK_BLOCKED';

export type SendSource = 'user' | 'auto';

/**
 * The send error handler: true when it showed (or deliberately withheld) something; false leaves the item
 * as failed with its retry action and nothing else.
 */
export function createSendErrorHandler(deps: {
  islandErrors: Pick<IslandErrors, 'handleIslandError'>;
  translate(key: string): string;
  toast(text: string): void;
}): (error: unknown, source?: SendSource) => boolean {
  const consentShown = new WeakSet<object>();
  return (error, source = 'user') => {
    if (!(error instanceof ApiResponseError)) return false;
    if (error.code === CROSS_REGION_CONSENT_CODE) {
      if (source === 'user' && !consentShown.has(error)) {
        consentShown.add(error);
        deps.toast(deps.translate('crossRegionConsent.submitFailed'));
      }
      return true;
    }
    const islandText = deps.islandErrors.handleIslandError(error, 'message');
    if (islandText) {
      deps.toast(islandText);
      return true;
    }
    if (error.code === 400 && error.message === RISK_BLOCKED_MESSAGE) {
      deps.toast(deps.translate('chat.sendRiskBlocked'));
      return true;
    }
    return false;
  };
}

/** The text for an image that could not be sent to a listed island. */
export function imageErrorKey(error: unknown): string {
  const tooLarge =
    (error instanceof ApiResponseError && error.httpStatus === 413) ||
    (typeof error === 'object' && error !== null && (error as { code?: unknown }).code === 'TOO_LARGE');
  return tooLarge ? 'im.media.too_large' : 'chat.sendFailed';
}
