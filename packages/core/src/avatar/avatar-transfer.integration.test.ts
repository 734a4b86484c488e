import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { t } from '../i18n/translate.ts';
import { createImageUploader } from '../media/image-upload.ts';
import { pageStorageFetch } from '../media/signed-upload.ts';
import { fakeJpeg } from '../media/test-support/exif-writer.ts';
import { createProfileStore } from '../profile/profile-store.ts';
import type { CoreServices } from '../services/services.ts';
import { createMemoryStorage } from '../storage/key-value-storage.ts';
import { control, signInByEmail, STAND_IN_API } from '../testing/stand-in.ts';
import { createOwnAvatarTransfer } from './avatar-transfer.ts';

/** A square photo as the cropper writes it: small enough to go out as it is, so no canvas is needed here. */
const croppedPhoto = () => new Blob([fakeJpeg(600, 600, 2_000) as BlobPart], { type: 'image/jpeg' });

describe.skipIf(!STAND_IN_API)('a new avatar photo against the backend stand-in', () => {
  let services: CoreServices;

  beforeEach(async () => {
    await control('POST', '/reset');
    ({ services } = await signInByEmail(createMemoryStorage(), 'mira@lurq.test'));
  });
  afterEach(async () => {
    await control('POST', '/profile/review', { rejectAvatars: false });
  });

  function transfer() {
    const profile = createProfileStore(services);
    const uploader = createImageUploader({
      api: services.uploadApi,
      codec: {
        decode: () => Promise.reject(new Error('no canvas here')),
        encodeJpeg: () => Promise.reject(new Error('no canvas here')),
      },
      post: pageStorageFetch,
      animatedBudget: () => ({ maxBytes: 1, maxPixels: 1 }),
    });
    return { profile, store: createOwnAvatarTransfer({ uploader, profile, currentUserNo: services.currentUserNo }) };
  }

  const ownAvatar = async () => ((await services.httpClient.get('/api/me/profile')) as { avatar?: string }).avatar;

  it('uploads the photo as a user avatar and the profile then shows it from the store', async () => {
    const { store, profile } = transfer();
    expect(await store.getState().submit(croppedPhoto(), 'photo.jpg')).toBe('saved');

    const avatar = await ownAvatar();
    expect(avatar).toMatch(new RegExp(`^${STAND_IN_API}/oss/user_avatar/.+\\.jpg$`));
    expect(profile.getState().profile?.avatar).toBe(avatar);
    const picture = await fetch(avatar!);
    expect(picture.ok).toBe(true);
    expect(new Uint8Array(await picture.arrayBuffer())).toEqual(new Uint8Array(await croppedPhoto().arrayBuffer()));
  });

  it('answers the review refusal and keeps the old avatar', async () => {
    const before = await ownAvatar();
    await control('POST', '/profile/review', { rejectAvatars: true });
    const { store, profile } = transfer();

    expect(await store.getState().submit(croppedPhoto(), 'photo.jpg')).toBe('rejected');
    expect(t('profile.avatar.rejected')).toBe("That one didn't pass review, try another");
    expect(await ownAvatar()).toBe(before);
    expect(profile.getState().profile).toBeNull();
    expect(store.getState().uploading).toBe(false);
  });
});
