/** How a screen sits on the stack: a contained transparent modal leaves the screen below it mounted. */
export interface ScreenPresentation {
  presentation: 'card' | 'containedTransparentModal';
}

/** For a screen that must keep the screen below it alive on the desktop. */
export const KeepBelowScreenAliveOnWeb: ScreenPresentation = { presentation: 'containedTransparentModal' };

export type NavigationAction = 'PUSH' | 'REPLACE' | 'POP';

/** One mounted screen; `key` is the history entry's key. */
export interface StackEntry<L> {
  key: string;
  location: L;
  keepBelowAlive: boolean;
}

/**
 * The screens to keep mounted after a navigation, bottom first. A keep-below screen goes on top of the
 * current ones; any other screen stands alone; going back to a mounted entry drops the ones above it.
 */
export function nextStack<E extends StackEntry<unknown>>(stack: readonly E[], action: NavigationAction, entry: E): E[] {
  const top = stack[stack.length - 1];
  if (top?.key === entry.key) return [...stack.slice(0, -1), entry];
  const existing = stack.findIndex((item) => item.key === entry.key);
  if (action === 'POP' && existing >= 0) return [...stack.slice(0, existing), entry];
  if (!entry.keepBelowAlive) return [entry];
  const below = action === 'REPLACE' ? stack.slice(0, -1) : stack;
  return [...below, entry];
}
