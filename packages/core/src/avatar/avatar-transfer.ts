import { createStore, type StoreApi } from 'zustand/vanilla';
import { ApiResponseError } from '../errors/api-response-error.ts';
import type { ImageUploader } from '../media/image-upload.ts';
import type { ProfileStore } from '../profile/profile-store.ts';

/**
 * How a photo submit ended; "canceled" shows nothing. A failure says which step failed: the photo never reached the
 * server ("upload-failed"), or it did and the profile was not updated ("save-failed").
 */
export type AvatarSubmitResult = 'saved' | 'upload-failed' | 'save-failed' | 'rejected' | 'canceled';

export const AVATAR_SUBMIT_DEADLINE_MS = 15_000;

/** The envelope code of a save the review refused. */
export const AVATAR_REJECTED_CODE = 400;

export interface AvatarTransferDeps {
  /** Uploads the cropped photo with the scene "user_avatar" and answers the stored object's key. */
  upload(file: Blob, fileName: string, signal: AbortSignal): Promise<{ objectKey: string }>;
  /** PUTs the own profile with the new avatar. */
  saveAvatar(objectKey: string, signal: AbortSignal): Promise<unknown>;
  currentUserNo(): string | null;
  setTimer?(run: () => void, ms: number): () => void;
}

export interface AvatarTransferState {
  /** An upload and save is running (the own avatar shows its progress overlay). */
  uploading: boolean;
  /** Uploads the photo and saves it as the avatar, at most one at a time, within 15 seconds. */
  submit(file: Blob, fileName: string): Promise<AvatarSubmitResult>;
  /** Aborts the running submit (it ends "canceled"). */
  reset(): void;
}

export type AvatarTransferStore = StoreApi<AvatarTransferState>;

const defaultTimer = (run: () => void, ms: number) => {
  const id = setTimeout(run, ms);
  return () => clearTimeout(id);
};

/** `useAvatarTransfer`: the one running avatar upload; an account change aborts it. */
export function createAvatarTransferStore(deps: AvatarTransferDeps): AvatarTransferStore {
  const setTimer = deps.setTimer ?? defaultTimer;
  let running: { controller: AbortController; cause: 'none' | 'deadline' | 'canceled' } | null = null;

  return createStore<AvatarTransferState>()((set) => ({
    uploading: false,

    async submit(file, fileName) {
      if (running) return 'canceled';
      const userNo = deps.currentUserNo();
      const current = { controller: new AbortController(), cause: 'none' as 'none' | 'deadline' | 'canceled' };
      running = current;
      set({ uploading: true });
      const stopTimer = setTimer(() => {
        current.cause = 'deadline';
        current.controller.abort();
      }, AVATAR_SUBMIT_DEADLINE_MS);
      const { signal } = current.controller;
      const stillCurrent = () => current.cause === 'none' && deps.currentUserNo() === userNo;
      let step: 'upload-failed' | 'save-failed' = 'upload-failed';
      try {
        const { objectKey } = await deps.upload(file, fileName, signal);
        if (!stillCurrent()) throw signal.reason ?? new Error('abandoned');
        step = 'save-failed';
        await deps.saveAvatar(objectKey, signal);
        if (!stillCurrent()) throw signal.reason ?? new Error('abandoned');
        return 'saved';
      } catch (error) {
        if (current.cause === 'canceled' || deps.currentUserNo() !== userNo) return 'canceled';
        const review = step === 'save-failed' && error instanceof ApiResponseError;
        if (current.cause === 'none' && review && error.code === AVATAR_REJECTED_CODE) {
          return 'rejected';
        }
        return step;
      } finally {
        stopTimer();
        if (running === current) {
          running = null;
          set({ uploading: false });
        }
      }
    },

    reset() {
      if (running) {
        running.cause = 'canceled';
        running.controller.abort();
        running = null;
      }
      set({ uploading: false });
    },
  }));
}

/** The upload scene of own avatars; the server resolves keys of this scene to their pictures. */
export const AVATAR_UPLOAD_SCENE = 'user_avatar';

/** The own avatar's transfer: a square photo uploaded as a "user_avatar" object, then the profile PUT with its key. */
export function createOwnAvatarTransfer(deps: {
  uploader: ImageUploader;
  profile: ProfileStore;
  currentUserNo(): string | null;
}): AvatarTransferStore {
  return createAvatarTransferStore({
    currentUserNo: deps.currentUserNo,
    async upload(file, fileName, signal) {
      const uploaded = await deps.uploader.uploadImageFile({
        scene: AVATAR_UPLOAD_SCENE,
        file,
        fileName,
        mimeType: 'image/jpeg',
        aspectRatioRange: { min: 1, max: 1 },
        signal,
      });
      return { objectKey: uploaded.objectKey };
    },
    saveAvatar: (objectKey, signal) => deps.profile.getState().update({ avatar: objectKey }, signal),
  });
}
