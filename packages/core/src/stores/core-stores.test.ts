import { describe, expect, it } from 'vitest';
import { makeToken, ok } from '../testing/fake-transport.ts';
import { setUpServices } from '../testing/services-harness.ts';
import { createCoreStores } from './core-stores.ts';

const SESSION_KEY = 'brivane.auth.session.v2';
const card = {
  spaceNo: 's1',
  status: 'MATCHED',
  myPerson: { claimed: true },
  partners: [],
  group: { conversationId: 'g1' },
};

function start(signedIn = true) {
  const stored = { userNo: 'u1', accessToken: makeToken('u1'), refreshToken: null, spaces: [card] };
  const { services, calls } = setUpServices(
    ({ path }) => {
      if (path === '/api/spaces') return ok([card]);
      if (path === '/api/me/profile') return ok({ userNo: 'u1', nickname: 'Mia' });
      return ok(null);
    },
    signedIn ? { [SESSION_KEY]: JSON.stringify(stored) } : {},
  );
  const stores = createCoreStores(services);
  // the island list asks for the cards with the members' global avatars; the session's own refresh does not
  const asked = (path: string) =>
    calls.filter((call) => {
      const url = new URL(call.url);
      return url.pathname === path && (path !== '/api/spaces' || url.searchParams.get('avatarScope') === 'global');
    }).length;
  return { services, stores, asked };
}

describe('the loads the first signed-in screen waits for', () => {
  it('start as the session settles, before any screen asks, and once per signed-in user', async () => {
    const { services, stores, asked } = start();
    expect(asked('/api/spaces')).toBe(0);
    await services.auth.bootstrap();
    expect(services.auth.store.getState().status).toBe('authed');
    expect([asked('/api/spaces'), asked('/api/me/profile')]).toEqual([1, 1]);
    await stores.islands.getState().fetch();
    await stores.profile.getState().fetch();
    expect(stores.islands.getState().groupCount).toBe(1);
    expect(stores.profile.getState().profile?.nickname).toBe('Mia');
    // the screens' own asks join the loads instead of repeating them
    expect([asked('/api/spaces'), asked('/api/me/profile')]).toEqual([1, 1]);
  });

  it('are not asked for by a signed-out start, nor by a sign-out', async () => {
    const signedOut = start(false);
    await signedOut.services.auth.bootstrap();
    expect(signedOut.services.auth.store.getState().status).toBe('anon');
    const signingOut = start();
    await signingOut.services.auth.bootstrap();
    await signingOut.services.authController.signOut();
    expect(signingOut.services.auth.store.getState().status).toBe('anon');
    expect([signedOut.asked('/api/spaces'), signingOut.asked('/api/spaces')]).toEqual([0, 1]);
  });
});
