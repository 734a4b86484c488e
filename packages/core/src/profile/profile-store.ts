import type { MeProfile } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { HttpClient } from '../http/http-types.ts';
import { callMeProfileGet, callMeProfileUpdate, type MeProfileUpdate } from './profile-api.ts';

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
   * PUTs the given fields and keeps the answer. Fails with "Profile context changed" (storing nothing) when the
   * signed-in user changed or `signal` fired before the answer came.
   */
  update(fields: MeProfileUpdate, signal?: AbortSignal): Promise<MeProfile>;
  reset(): void;
}

export type ProfileStore = StoreApi<ProfileState>;

export interface ProfileStoreDeps {
  httpClient: HttpClient;
  currentUserNo(): string | null;
}

export const PROFILE_CONTEXT_CHANGED = 'Profile context changed';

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
      const answer = await callMeProfileUpdate(deps.httpClient, fields, signal ? { signal } : {});
      if (signal?.aborted || deps.currentUserNo() !== userNo) throw new Error(PROFILE_CONTEXT_CHANGED);
      set({ profile: answer, fetched: true, error: null });
      return answer;
    },

    reset() {
      get().invalidate();
    },
  }));
}
