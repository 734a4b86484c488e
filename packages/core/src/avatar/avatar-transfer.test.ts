import { describe, expect, it, vi } from 'vitest';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { createAvatarTransferStore, type AvatarTransferDeps } from './avatar-transfer.ts';

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function setup(overrides: Partial<AvatarTransferDeps> = {}) {
  let user: string | null = '100001';
  let fireDeadline: (() => void) | null = null;
  const saved: string[] = [];
  const deps: AvatarTransferDeps = {
    upload: async () => ({ objectKey: 'user_avatar/2026-01-01/k-photo.jpg' }),
    saveAvatar: async (key) => void saved.push(key),
    currentUserNo: () => user,
    setTimer: (run) => {
      fireDeadline = run;
      return () => (fireDeadline = null);
    },
    ...overrides,
  };
  const store = createAvatarTransferStore(deps);
  return {
    store,
    saved,
    switchUser: (next: string | null) => (user = next),
    fireDeadline: () => fireDeadline?.(),
  };
}

const photo = new Blob(['x'], { type: 'image/jpeg' });

describe('avatar transfer', () => {
  it('uploads, then saves the object key as the avatar', async () => {
    const { store, saved } = setup();
    expect(await store.getState().submit(photo, 'photo.jpg')).toBe('saved');
    expect(saved).toEqual(['user_avatar/2026-01-01/k-photo.jpg']);
    expect(store.getState().uploading).toBe(false);
  });

  it.each([
    ['the review refuses it', 'saveAvatar', new ApiResponseError(400, 'rejected', null, 200), 'rejected'],
    ['the save fails otherwise', 'saveAvatar', new ApiResponseError(500, 'boom', null, 500), 'save-failed'],
    ['the network fails during the save', 'saveAvatar', new TypeError('fetch failed'), 'save-failed'],
    ['the upload fails', 'upload', new TypeError('fetch failed'), 'upload-failed'],
    ['the upload answers 400', 'upload', new ApiResponseError(400, 'bad', null, 200), 'upload-failed'],
  ] as const)('ends when %s', async (_, step, error, result) => {
    const { store } = setup({ [step]: () => Promise.reject(error) });
    expect(await store.getState().submit(photo, 'photo.jpg')).toBe(result);
  });

  it('runs one submit at a time and abandons it when the account changes', async () => {
    const upload = deferred<{ objectKey: string }>();
    const saveAvatar = vi.fn(async () => undefined);
    const { store, switchUser } = setup({ upload: () => upload.promise, saveAvatar });
    const first = store.getState().submit(photo, 'a.jpg');
    expect(store.getState().uploading).toBe(true);
    expect(await store.getState().submit(photo, 'b.jpg')).toBe('canceled');
    switchUser('100002');
    upload.resolve({ objectKey: 'k' });
    expect(await first).toBe('canceled');
    expect(saveAvatar).not.toHaveBeenCalled();
  });

  it('aborts on reset and fails after the deadline', async () => {
    const never = (_f: Blob, _n: string, signal: AbortSignal) =>
      new Promise<{ objectKey: string }>((_, reject) => signal.addEventListener('abort', () => reject(signal.reason)));
    const resetCase = setup({ upload: never });
    const running = resetCase.store.getState().submit(photo, 'a.jpg');
    resetCase.store.getState().reset();
    expect(await running).toBe('canceled');

    const deadlineCase = setup({ upload: never });
    const late = deadlineCase.store.getState().submit(photo, 'a.jpg');
    deadlineCase.fireDeadline();
    expect(await late).toBe('upload-failed');
    expect(deadlineCase.store.getState().uploading).toBe(false);
  });
});
