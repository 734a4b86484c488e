import { showToast } from '../../ui/toast/toast-store';
import { t } from '@lurq/core';

export const CROSS_REGION_CONSENT_REQUIRED = 44014;
export const CROSS_REGION_CONSENT_VERSION_MISMATCH = 44013;
export type CrossRegionConsentGate = 'G1' | 'G2' | 'G3';

/** The screen is compiled off in every edition, so the request header is never added. */
export const supportsCrossRegionConsent = false;

export function crossRegionConsentHeaders(): Record<string, string> {
  return {};
}

function apiCode(error: unknown): number | null {
  if (!error || typeof error !== 'object') return null;
  const { name, code } = error as { name?: unknown; code?: unknown };
  // The HTTP client's envelope error; matched by shape so this stays free of the client's module.
  if (name !== 'ApiResponseError' && !(error as object).constructor?.name?.includes('ApiResponseError')) return null;
  return typeof code === 'number' ? code : null;
}

export function isCrossRegionConsentRequired(error: unknown): boolean {
  return apiCode(error) === CROSS_REGION_CONSENT_REQUIRED;
}

export function consentGate(error: unknown, fallback?: CrossRegionConsentGate): CrossRegionConsentGate | undefined {
  const data = (error as { data?: { gate?: unknown } } | null)?.data;
  const gate = data?.gate;
  return gate === 'G1' || gate === 'G2' || gate === 'G3' ? gate : fallback;
}

const handled = new WeakSet<object>();

/** Answers whether the error was the cross-region gate (and so is handled); shows one toast per error. */
export function handleCrossRegionConsentError(
  error: unknown,
  _fallbackGate?: CrossRegionConsentGate,
  trigger: 'user' | 'automatic' = 'user',
  _onDone?: () => void,
): boolean {
  if (!isCrossRegionConsentRequired(error)) return false;
  if (trigger === 'automatic') return true;
  const key = error as object;
  if (handled.has(key)) return true;
  handled.add(key);
  showToast(t('crossRegionConsent.submitFailed'));
  return true;
}
