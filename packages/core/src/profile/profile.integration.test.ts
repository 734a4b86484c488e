import { beforeEach, describe, expect, it } from 'vitest';
import { callCardGet, callGuestCard } from '../card/card-api.ts';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { createOnboardingApi } from '../onboarding/onboarding-api.ts';
import { createMemoryStorage } from '../storage/key-value-storage.ts';
import { createCoreStores } from '../stores/core-stores.ts';
import { control, signInByEmail, STAND_IN_API } from '../testing/stand-in.ts';

describe.skipIf(!STAND_IN_API)('profile data against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });

  it('reads what the stand-in serves through the client schemas', async () => {
    const { services } = await signInByEmail(createMemoryStorage(), 'theo@lurq.test');
    const stores = createCoreStores(services);
    await stores.wallet.getState().refresh();
    expect(stores.wallet.getState().balance).toBe(300);
    expect((await callCardGet(services.httpClient)).tags.map((tag) => tag.tagTitle)).toEqual([
      '🚲 Cyclist',
      '🛠️ Tinkerer',
    ]);
    expect((await callGuestCard(services.httpClient, '100001')).tags).toHaveLength(3);
    const presets = createOnboardingApi(services.httpClient);
    await expect(presets.fetchReminderPresets({ source: 'dock' })).resolves.toMatchObject({ source: 'dock' });
    await expect(presets.fetchNotebookPresets({ version: 2 })).resolves.toMatchObject({ source: 'default' });
  });

  it('refuses a name on the profile write with code 400 and keeps the store as it was', async () => {
    const { services } = await signInByEmail(createMemoryStorage(), 'kai@lurq.test');
    const stores = createCoreStores(services);
    const before = await stores.profile.getState().ensureProfile();
    expect(before.suggestedNickname).toBe('Kai');
    await expect(stores.profile.getState().update({ nickname: 'Official Kai' })).rejects.toMatchObject({
      constructor: ApiResponseError,
      code: 400,
    });
    expect(stores.profile.getState().profile).toBe(before);
    await expect(stores.profile.getState().update({ nickname: 'Kai' })).resolves.toMatchObject({
      nickname: 'Kai',
      nicknameConfirmed: true,
    });
  });
});
