import { create } from 'zustand';

interface TransitionTrackerState {
  /** Stack transitions started and not yet ended. */
  running: number;
  start: () => void;
  end: () => void;
}

/** Stack transitions in progress, reported by the screen stack and read by the tab bar. */
export const useTransitionTracker = create<TransitionTrackerState>()((set) => ({
  running: 0,
  start: () => set((s) => ({ running: s.running + 1 })),
  // An end without a start (a screen torn down mid-transition) must not leave the count below zero.
  end: () => set((s) => ({ running: Math.max(0, s.running - 1) })),
}));

export function isTransitionRunning(): boolean {
  return useTransitionTracker.getState().running > 0;
}
