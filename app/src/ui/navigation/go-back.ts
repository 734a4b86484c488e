import type { NavigateFunction } from 'react-router';

/** Whether the router's history has a screen to go back to (react-router keeps its index in history state). */
export function canGoBack(): boolean {
  const state = typeof window !== 'undefined' ? (window.history.state as { idx?: unknown } | null) : null;
  return typeof state?.idx === 'number' && state.idx > 0;
}

/** Goes back, or replaces the screen with `fallback` when there is nothing to go back to. */
export function goBackOr(navigate: NavigateFunction, fallback: string): void {
  if (canGoBack()) void navigate(-1);
  else void navigate(fallback, { replace: true });
}

export function goBackOrHome(navigate: NavigateFunction): void {
  goBackOr(navigate, '/');
}
