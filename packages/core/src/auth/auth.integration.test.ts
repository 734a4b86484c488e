import {
  desktopPresenceSchema,
  launchConfigSchema,
  launchSettingsSchema,
  meProfileSchema,
  notificationSettingsSchema,
  reminderQuickOpenedSchema,
  spaceCardListSchema,
} from '@lurq/schemas';
import type { z } from 'zod';
import { beforeEach, describe, expect, it } from 'vitest';
import { callNotificationSettingsGet } from '../account/account-api.ts';
import { parseStrict } from '../errors/validation-error.ts';
import type { CoreServices } from '../services/services.ts';
import { createMemoryStorage } from '../storage/key-value-storage.ts';
import { control, requestCount, signInByEmail, STAND_IN_API, startPage } from '../testing/stand-in.ts';

let page: CoreServices | null = null;
const auth = () => (page as CoreServices).auth.store.getState();
const bootstrap = () => (page as CoreServices).auth.bootstrap();
const signIn = async (memory: ReturnType<typeof createMemoryStorage>, email: string) => {
  const signedIn = await signInByEmail(memory, email);
  page = signedIn.services;
  return signedIn.session;
};
const restart = (memory: ReturnType<typeof createMemoryStorage>) => (page = startPage(memory));

describe.skipIf(!STAND_IN_API)('sign-in and session against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });

  it('signs in with an e-mail code, restores after a page restart and refreshes once per start', async () => {
    const memory = createMemoryStorage();
    const session = await signIn(memory, 'ada@example.com');
    expect(auth()).toMatchObject({ status: 'authed', session: { userNo: session.userNo } });
    expect(memory.getItem('brivane.auth.session.v2')).toContain(session.userNo);

    await control('DELETE', '/counters');
    restart(memory);
    await bootstrap();
    expect(auth()).toMatchObject({ status: 'authed', session: { userNo: session.userNo } });
    expect(auth().session?.accessToken).not.toBe(session.accessToken);
    expect(await requestCount('POST /api/auth/refresh-access-token')).toBe(1);
  });

  it('cures a 401 with one refresh and one replay', async () => {
    const memory = createMemoryStorage();
    const session = await signIn(memory, 'bea@example.com');
    const services = restart(memory);
    await bootstrap();
    await control('POST', '/tokens/expire', { userNo: session.userNo });
    await control('DELETE', '/counters');

    await expect(callNotificationSettingsGet(services.httpClient)).resolves.toMatchObject({ imMessageEnabled: true });
    expect(await requestCount('POST /api/auth/refresh-access-token')).toBe(1);
    expect(await requestCount('GET /api/me/notification-settings')).toBe(2);
    expect(auth().status).toBe('authed');
  });

  it('signs out when the stand-in has expired both tokens', async () => {
    const memory = createMemoryStorage();
    const session = await signIn(memory, 'cy@example.com');
    await control('POST', '/tokens/expire', { userNo: session.userNo, refresh: true });
    restart(memory);
    await bootstrap();
    expect(auth()).toMatchObject({ status: 'anon', session: null });
    expect(memory.getItem('brivane.auth.session.v2')).toBeNull();
  });

  it('reads the stand-in replies with the client schemas', async () => {
    const samples = (await control('GET', '/samples')) as Record<string, { code: number; data: unknown }>;
    const schemas: Record<string, z.ZodType> = {
      'GET /api/spaces': spaceCardListSchema,
      'GET /api/launch': launchConfigSchema,
      'GET /api/launch/settings': launchSettingsSchema,
      'GET /api/me/notification-settings': notificationSettingsSchema,
      'GET /api/me/desktop-presence': desktopPresenceSchema,
      'GET /api/me/reminder-quick-opened': reminderQuickOpenedSchema,
      'GET /api/me/profile': meProfileSchema,
    };
    for (const [route, schema] of Object.entries(schemas)) {
      const sample = samples[route];
      expect(sample?.code, route).toBe(0);
      expect(() => parseStrict(schema, sample?.data), route).not.toThrow();
    }
  });
});
