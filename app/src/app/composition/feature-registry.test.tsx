import { makeCard, makeToken, ok } from '@lurq/core/testing';
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFeatureRegistry } from './feature-registry';
import { fakeStores } from './fixtures/fake-feature/fake-stores';
import { fakeFeature, lifecycleCalls } from './fixtures/fake-feature/feature';
import { createTestComposition, TestProvider } from './test-composition';
import { buildRoutes } from '../app-root';
import { APP_ROUTES } from '../app-routes';
import { createRouteScreens } from '../route-screens';
import { LIFECYCLE_SLOTS } from '../feature-api/lifecycle-slots';
import { defineFeature } from '../feature-api/feature-manifest';

vi.setConfig({ testTimeout: 30_000 });

afterEach(() => {
  cleanup();
  lifecycleCalls.length = 0;
});

const signedIn = (userNo: string) => ({
  'brivane.auth.session.v2': JSON.stringify({ userNo, accessToken: makeToken(userNo), refreshToken: null, spaces: [] }),
});

describe('a feature added with its folder and one line', () => {
  it('puts its screen on its route', async () => {
    const { services } = createTestComposition({
      features: [fakeFeature],
      storage: signedIn('u1'),
      // A signed-in person with an island and a name: the route guard leaves them on the screen they opened (with
      // no island it would send them on to find friends, away from the screen under test).
      route: ({ path }) => {
        if (path === '/api/me/profile') return ok({ userNo: 'u1', nickname: 'Mia' });
        return ok(path === '/api/spaces' ? [makeCard('s1')] : []);
      },
    });
    const router = createMemoryRouter(buildRoutes(createRouteScreens(services.features.routes)), {
      initialEntries: ['/favorites'],
    });
    render(
      <TestProvider services={services}>
        <RouterProvider router={router} />
      </TestProvider>,
    );
    // the first render transforms the root layout's whole import graph, which takes long on a busy machine (the
    // whole suite runs beside it)
    expect(await screen.findByRole('heading', { name: 'Fake screen' }, { timeout: 90_000 })).toBeTruthy();
    // and the screen stays once the profile and the island list have answered
    await waitFor(() => {
      expect(services.stores.islands.getState().groupCount).toBe(1);
      expect(services.stores.profile.getState().profile?.nickname).toBe('Mia');
    });
    await act(async () => undefined);
    expect(screen.getByRole('heading', { name: 'Fake screen' })).toBeTruthy();
    expect(router.state.location.pathname).toBe('/favorites');
  }, 100_000);

  it('mounts its lifecycles in the root layout in slot order, whatever the manifest order', async () => {
    const { services } = createTestComposition({ features: [fakeFeature] });
    const router = createMemoryRouter(buildRoutes(createRouteScreens(services.features.routes)), {
      initialEntries: ['/login'],
    });
    render(
      <TestProvider services={services}>
        <RouterProvider router={router} />
      </TestProvider>,
    );
    // the later slots mount once the first ready screen is painted; each lifecycle runs again with every render
    await waitFor(() => expect(lifecycleCalls).toContain('exitReasonReport'));
    expect([...new Set(lifecycleCalls)]).toEqual([
      'notebookPendingNoteCleanup',
      'realtimeLifecycle',
      'exitReasonReport',
    ]);
  });

  it('hands its realtime payloads, parsed, to its handler and drops one that fails the schema', () => {
    const { services } = createTestComposition({ features: [fakeFeature] });
    const track = vi.spyOn(services.core.telemetry, 'safeTrack');
    services.core.events.dispatch('fake.updated', { id: 'f1' });
    services.core.events.dispatch('fake.updated', { id: 7 });
    expect(track.mock.calls).toEqual([['favorite_add', { id: 'f1' }]]);
  });

  it('offers its entry points to other screens', () => {
    const { services } = createTestComposition({ features: [fakeFeature] });
    expect(services.features.chatHeaderEntries.map((entry) => entry.id)).toEqual(['fake.header']);
    expect(services.features.cardAction('fake_open')?.({ type: 'fake_open', payload: null }, services)).toBe('opened');
    expect(services.features.cardAction('other')).toBeNull();
    expect(services.features.textKeys).toEqual(['common.retry']);
  });

  it('has its store reset when the account changes', async () => {
    const { services } = createTestComposition({ features: [fakeFeature], storage: signedIn('u1') });
    await services.core.auth.bootstrap();
    const seen = services.featureStore(fakeStores, 'seen') as ReturnType<(typeof fakeStores.factories)['seen']>;
    seen.getState().add('e1');
    await services.core.authController.signOut();
    expect(seen.getState().ids).toEqual([]);
  });
});

describe('manifest mistakes fail the start', () => {
  const other = (extra: object) => defineFeature({ name: 'other', ...extra });
  it.each([
    ['a route declared twice', [fakeFeature, other({ routes: fakeFeature.routes })], /route "favorites\/index"/],
    [
      'a card action declared twice',
      [fakeFeature, other({ entries: { cardActions: { fake_open: () => 1 } } })],
      /card action/,
    ],
    ['an unknown analytics name', [other({ analytics: ['no_such_event'] })], /unknown analytics event/],
    [
      'an app route taken by a feature',
      [other({ routes: { web: fakeFeature.routes?.['favorites/index'] } })],
      /route "web"/,
    ],
  ])('%s', (_name, manifests, message) => {
    expect(() => createFeatureRegistry(manifests, APP_ROUTES)).toThrow(message);
  });

  it('knows every slot the root mounts', () => {
    const registry = createFeatureRegistry([fakeFeature]);
    expect(LIFECYCLE_SLOTS.filter((slot) => registry.lifecycles(slot).length > 0)).toEqual([
      'notebookPendingNoteCleanup',
      'realtimeLifecycle',
      'exitReasonReport',
    ]);
  });
});
