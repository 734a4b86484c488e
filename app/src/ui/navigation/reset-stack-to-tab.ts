import type { NavigateFunction } from 'react-router';

/** Leaves every stacked screen for a tab route; the browser's history cannot drop entries, so it replaces. */
export function resetStackToTab(navigate: NavigateFunction, tabPath: '/' | '/missions' | '/me' | '/dock'): void {
  void navigate(tabPath, { replace: true });
}
