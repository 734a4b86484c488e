import { createStore } from 'zustand/vanilla';
import { defineFeatureStores } from '../../../app/feature-api/feature-manifest';

/** What the user has done on the setup page so far; kept while they visit the costume editor and come back. */
export interface SetupDraft {
  nickname: string;
  /** The octopus costume value on show, or null where no look was chosen yet. */
  costume: string | null;
  /** A shuffle replaced the photo with a costume. */
  photoDropped: boolean;
  /** The welcome-back page was left. */
  started: boolean;
  /** The profile's avatar the look was taken from: a change (the costume editor saved) is taken over. */
  baseAvatar: string | null;
}

export interface SetupDraftState {
  draft: SetupDraft | null;
  patch(change: Partial<SetupDraft>): void;
  start(draft: SetupDraft): void;
  reset(): void;
}

export const onboardingStores = defineFeatureStores('onboarding', {
  setupDraft: () =>
    createStore<SetupDraftState>()((set) => ({
      draft: null,
      start: (draft) => set({ draft }),
      patch: (change) => set((state) => (state.draft ? { draft: { ...state.draft, ...change } } : state)),
      reset: () => set({ draft: null }),
    })),
});
