/** The page's monotonic clock in milliseconds. */
export const monotonicNow = (): number => performance.now();

/** Whether the page is in front; a hidden page counts as in the background. */
export function isPageActive(): boolean {
  return typeof document === 'undefined' || document.visibilityState !== 'hidden';
}

/** Calls the listener on every change of the page's visibility; returns the unsubscribe function. */
export function subscribePageActivity(listener: () => void): () => void {
  if (typeof document === 'undefined') return () => undefined;
  document.addEventListener('visibilitychange', listener);
  return () => document.removeEventListener('visibilitychange', listener);
}
