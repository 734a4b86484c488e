import type { NavigateFunction } from 'react-router';

/** Whether the router's history has a screen to go back to (react-router keeps its index in history state). */
export function canGoBack(): boolean {
  const state = typeof window !== 'undefined' ? (window.history.state as { idx?: unknown } | null) : null;
  return typeof state?.idx === 'number' && state.idx > 0;
}

export function goBackOrHome(navigate: NavigateFunction): void {
  if (canGoBack()) void navigate(-1);
  else void navigate('/', { replace: true });
}
