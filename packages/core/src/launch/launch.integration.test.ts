import { beforeEach, describe, expect, it } from 'vitest';
import { useDisplayLocaleStore } from '../i18n/display-locale-store.ts';
import { requestDisplayLocaleWriteback } from '../i18n/display-locale-writeback.ts';
import { createMemoryStorage } from '../storage/key-value-storage.ts';
import { control, requestCount, signInByEmail, STAND_IN_API } from '../testing/stand-in.ts';

describe.skipIf(!STAND_IN_API)('launch settings against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });

  it('lets a fresh result switch the display language on and writes the user choice back', async () => {
    const memory = createMemoryStorage();
    const { session, services } = await signInByEmail(memory, 'dee@example.com');
    await control('POST', '/launch/settings', {
      userNo: session.userNo,
      settings: { displayLocale: { enabled: true, mode: 'ko' }, contentShare: { enabled: true } },
    });

    await services.launch.getState().sync(session.userNo);
    expect(services.launch.getState()).toMatchObject({
      fresh: true,
      contentShareEnabled: true,
      userId: session.userNo,
    });
    expect(useDisplayLocaleStore.getState()).toMatchObject({ enabled: true, mode: 'ko' });
    expect(memory.getItem(`@lurq/launch_result_v1:${session.userNo}`)).toContain('displayLocale');

    useDisplayLocaleStore.getState().setMode('zh');
    await control('DELETE', '/counters');
    await requestDisplayLocaleWriteback('zh');
    expect(await requestCount('PUT /api/me/display-locale')).toBe(1);

    await services.launch.getState().refreshSettings();
    await services.launch.getState().refreshSettings();
    expect(await requestCount('GET /api/launch/settings')).toBe(1);
    expect(useDisplayLocaleStore.getState().mode).toBe('zh');
    expect(services.authController.getSession()?.userNo).toBe(session.userNo);
  });
});
