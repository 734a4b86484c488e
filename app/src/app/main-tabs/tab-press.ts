import { create } from 'zustand';

export const DOUBLE_PRESS_MS = 300;

/** Raised by a second press on the messages tab; the conversation list locates the next unread. */
export const useLocateUnreadSignal = create<{ seq: number; fire: () => void }>()((set) => ({
  seq: 0,
  fire: () => set((s) => ({ seq: s.seq + 1 })),
}));

/** Whether a press at `now` is the second of a double press after one at `previous`. */
export function isDoublePress(previous: number | null, now: number): boolean {
  return previous !== null && now - previous <= DOUBLE_PRESS_MS;
}

/** Tab presses are refused mid-transition and until it is known whether the dock tab shows. */
export function isTabPressAllowed(transitionRunning: boolean, dockTabVisibilityKnown: boolean): boolean {
  return !transitionRunning && dockTabVisibilityKnown;
}
