import type { MeProfile } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { HttpClient } from '../http/http-types.ts';
import { callMeProfileGet, callMeProfileUpdate, type MeProfileUpdate } from './profile-api.ts';

export const PROFILE_CONTEXT_CHANGED = 'Profile context changed';

/** The account changed, or the caller gave up, before the profile write answered; nothing was stored. */
export class ProfileContextChangedError extends Error {
  readonly code = 'profile_context_changed';

  constructor() {
    super(PROFILE_CONTEXT_CHANGED);
  }
}

export interface ProfileState {
  profile: MeProfile | null;
  /** A load has answered (with a profile or an error) for the current account. */
  fetched: boolean;
  error: unknown;
  inflight: Promise<MeProfile> | null;
  /** The profile, else the running load, else a new load. */
  ensureProfile(): Promise<MeProfile>;
  /** `ensureProfile` with its errors swallowed (they stay in `error`). */
  fetch(): Promise<void>;
  /** Forgets the answer so the next `ensureProfile` loads again. */
  retry(): void;
  /** Back to the initial state; an answer still on its way is dropped. */
  invalidate(): void;
  /**
   * Writes the given fields and stores the server's record. Fails with `ProfileContextChangedError` when the
   * signed-in user changed or `signal` aborted before the answer; server errors (400: value refused) pass through.
   */
  update(fields: MeProfileUpdate, signal?: AbortSignal): Promise<MeProfile>;
  reset(): void;
}

export type ProfileStore = StoreApi<ProfileState>;

export interface ProfileStoreDeps {
  httpClient: HttpClient;
  currentUserNo(): string | null;
}

const initial = { profile: null, fetched: false, error: null, inflight: null };

/** `useProfileStore`: the signed-in user's own profile; an answer is applied only for the user who asked. */
export function createProfileStore(deps: ProfileStoreDeps): ProfileStore {
  return createStore<ProfileState>()((set, get) => ({
    ...initial,

    ensureProfile() {
      const { profile, inflight } = get();
      if (profile) return Promise.resolve(profile);
      if (inflight) return inflight;
      const userNo = deps.currentUserNo();
      const current = () => get().inflight === load && deps.currentUserNo() === userNo;
      const load: Promise<MeProfile> = callMeProfileGet(deps.httpClient).then(
        (answer) => {
          if (current()) set({ profile: answer, fetched: true, error: null, inflight: null });
          return answer;
        },
        (error: unknown) => {
          if (current()) set({ fetched: true, error, inflight: null });
          throw error;
        },
      );
      set({ inflight: load });
      return load;
    },

    async fetch() {
      try {
        await get().ensureProfile();
      } catch {
        // kept in `error` for the screens
      }
    },

    retry() {
      set({ fetched: false, error: null });
    },

    invalidate() {
      set({ ...initial });
    },

    async update(fields, signal) {
      const userNo = deps.currentUserNo();
      const current = () => deps.currentUserNo() === userNo && !signal?.aborted;
      if (!current()) throw new ProfileContextChangedError();
      let answer: MeProfile;
      try {
        answer = await callMeProfileUpdate(deps.httpClient, fields, { signal, isContextCurrent: current });
      } catch (error) {
        if (!current()) throw new ProfileContextChangedError();
        throw error;
      }
      if (!current()) throw new ProfileContextChangedError();
      // A load still on its way carries the record from before this write: the `inflight` check drops it.
      set({ profile: answer, fetched: true, error: null, inflight: null });
      return answer;
    },

    reset() {
      get().invalidate();
    },
  }));
}
