import { createStore, type StoreApi } from 'zustand/vanilla';

export type OnboardingEntry = 'invitation' | 'dock' | 'direct' | 'unknown';

export interface OnboardingEntryState {
  /** What the start-up probe found ("unknown" until it answers). */
  probe: OnboardingEntry;
  /** A friend invitation is pending (published by the friends store). */
  invitation: boolean;
  dock: boolean;
  dockReady: boolean;
  setInvitation(invitation: boolean): void;
  reset(): void;
}

export type OnboardingEntryStore = StoreApi<OnboardingEntryState>;

/** `useOnboardingEntryStore`: how a new user arrived. */
export function createOnboardingEntryStore(): OnboardingEntryStore {
  return createStore<OnboardingEntryState>()((set) => ({
    probe: 'unknown',
    invitation: false,
    dock: false,
    dockReady: false,
    setInvitation: (invitation) => set({ invitation }),
    reset: () => set({ probe: 'unknown', invitation: false, dock: false, dockReady: false }),
  }));
}

export function onboardingEntry(state: Pick<OnboardingEntryState, 'probe' | 'invitation' | 'dock' | 'dockReady'>) {
  if (state.invitation || state.probe === 'invitation') return 'invitation';
  if (state.dock || state.probe === 'dock') return 'dock';
  return state.dockReady ? state.probe : 'unknown';
}
