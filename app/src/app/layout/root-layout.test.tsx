import { makeToken, ok, type FakeReply } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { RouterProvider, createBrowserRouter } from 'react-router';
import type { ComponentType } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { resolveIslandGate } from './island-list-gate';
import { AppRoot, buildRoutes, createAppRouting } from '../app-root';
import { createTestComposition, TestProvider, type TestRequest } from '../composition/test-composition';
import { createRouteScreens } from '../route-screens';
import { APP_ROUTES } from '../app-routes';
import { FEATURES } from '../features';
import { createFeatureRegistry } from '../composition/feature-registry';

interface World {
  /** null: nobody signed in. */
  islands: number | null;
  nickname?: string | null;
}

const card = (spaceNo: string) => ({
  spaceNo,
  status: 'MATCHED',
  myPerson: { claimed: true },
  partners: [],
  group: { conversationId: `${spaceNo}-g` },
});
const cards = (count: number) => Array.from({ length: count }, (_, i) => card(`s${i}`));

function backend(world: World & { launchSettings?: object }) {
  const storage: Record<string, string> =
    world.islands === null
      ? {}
      : {
          'brivane.auth.session.v2': JSON.stringify({
            userNo: 'u1',
            accessToken: makeToken('u1'),
            refreshToken: null,
            spaces: cards(world.islands),
          }),
        };
  const route = ({ path }: TestRequest): FakeReply => {
    if (path === '/api/me/profile') return ok({ userNo: 'u1', nickname: world.nickname ?? null });
    if (path === '/api/spaces') return ok(cards(world.islands ?? 0));
    if (path === '/api/launch') return ok({ settings: world.launchSettings ?? {}, popup: null });
    if (path === '/api/launch/settings') return ok(world.launchSettings ?? {});
    return ok(null);
  };
  return { storage, route };
}

const screens = createRouteScreens(createFeatureRegistry(FEATURES, APP_ROUTES).routes);

async function boot(path: string, world: World & { launchSettings?: object }, insideShell = false) {
  // The split screens load up front so the router draws them without suspending.
  await Promise.all((['(main)/_layout', '+not-found', 'web'] as const).map((file) => screens.preload(file)));
  const composition = createTestComposition({
    ...backend(world),
    features: FEATURES,
    shell: { isDesktopShell: () => insideShell },
  });
  window.history.replaceState(null, '', path);
  const router = createBrowserRouter(buildRoutes(screens));
  render(
    <TestProvider services={composition.services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  return { router, ...composition };
}

const here = (router: ReturnType<typeof createBrowserRouter>) =>
  router.state.location.pathname + router.state.location.search;

afterEach(() => cleanup());

// The whole app renders over a fake backend, with screens loaded on first use; a busy machine needs time.
const SLOW = { timeout: 10_000 };
vi.setConfig({ testTimeout: 30_000 });

describe('first screen after start', () => {
  it.each<[string, string, World, string]>([
    ['anonymous start', '/settings/about', { islands: null }, '/login'],
    ['signed in with islands on /login', '/login', { islands: 3, nickname: 'Mia' }, '/'],
    ['signed in, blank nickname', '/', { islands: 3, nickname: ' ' }, '/onboarding/profile'],
    ['signed in, no nickname and no islands', '/', { islands: 0 }, '/onboarding/profile'],
    ['signed in, no islands', '/', { islands: 0, nickname: 'Noa' }, '/add-friends?entry=landing'],
  ])('%s (from %s)', async (_name, start, world, landing) => {
    const { router } = await boot(start, world);
    await waitFor(() => expect(here(router)).toBe(landing), SLOW);
  });

  it('pushes the add-friends landing over "/" once, so going back shows "/"', async () => {
    const { router } = await boot('/', { islands: 0, nickname: 'Noa' });
    await waitFor(() => expect(here(router)).toBe('/add-friends?entry=landing'), SLOW);
    await act(() => router.navigate(-1));
    await waitFor(() => expect(here(router)).toBe('/'), SLOW);
    expect(await screen.findByRole('tab', { name: 'Messages' }, SLOW)).toBeTruthy();
  });

  it('shows the messages tab with its tab bar for a signed-in user', async () => {
    await boot('/', { islands: 1, nickname: 'Mia' });
    expect(await screen.findByRole('tab', { name: 'Messages' }, SLOW)).toBeTruthy();
    expect(screen.queryByRole('tab', { name: 'Docks' })).toBeNull();
  });

  it('sends an unknown path back to "/" when there is nowhere to go back to', async () => {
    const { router } = await boot('/no/such/screen', { islands: 1, nickname: 'Mia' });
    await waitFor(() => expect(here(router)).toBe('/'), SLOW);
  });

  it.each([
    ['/web', 'authed', null, 'none'],
    ['/', 'authed', null, 'spinner'],
    ['/', 'loading', null, 'spinner'],
    ['/', 'authed', 2, 'none'],
  ] as const)('the island-list gate on %s while %s with %s islands: %s', (pathname, status, islandCount, view) => {
    expect(resolveIslandGate({ pathname, status, islandCount, loadFailed: false })).toBe(view);
  });
});

describe('the first screen', () => {
  it('is drawn with the app around it once its code is in, never as a background that fills in later', async () => {
    let arrive: (module: { default: ComponentType }) => void = () => undefined;
    const slow = new Promise<{ default: ComponentType }>((resolve) => (arrive = resolve));
    const routes = new Map(createFeatureRegistry(FEATURES, APP_ROUTES).routes);
    routes.set('(main)/index', { screen: () => slow });
    const composition = createTestComposition({ ...backend({ islands: 1, nickname: 'Mia' }), features: FEATURES });
    window.history.replaceState(null, '', '/');
    const routing = createAppRouting(routes);
    render(
      <TestProvider services={composition.services}>
        <AppRoot routing={routing} />
      </TestProvider>,
    );
    await waitFor(() => expect(composition.services.core.auth.store.getState().status).toBe('authed'), SLOW);
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(screen.queryByRole('tab', { name: 'Messages' })).toBeNull();
    expect(screen.getByRole('progressbar')).toBeTruthy();
    arrive({ default: () => <p>the islands</p> });
    expect(await screen.findByRole('tab', { name: 'Messages' }, SLOW)).toBeTruthy();
    expect(screen.getByText('the islands')).toBeTruthy();
  });

  // The island list's answers: held until the test lets them go, or failures until it stops them.
  function islandList(answer: 'held' | 'failing') {
    const world = backend({ islands: 2, nickname: 'Mia' });
    let release: () => void = () => undefined;
    const held = new Promise<void>((resolve) => (release = resolve));
    const failing = { on: answer === 'failing' };
    const asked: string[] = [];
    const route = async (request: TestRequest): Promise<FakeReply> => {
      asked.push(request.path);
      if (request.path === '/api/spaces' && request.query.get('avatarScope') === 'global') {
        if (answer === 'held') await held;
        if (failing.on) return { status: 500, body: { code: 500, message: 'down' } };
      }
      return world.route(request);
    };
    const composition = createTestComposition({ storage: world.storage, route, features: FEATURES });
    window.history.replaceState(null, '', '/');
    const routing = createAppRouting(createFeatureRegistry(FEATURES, APP_ROUTES).routes);
    render(
      <TestProvider services={composition.services}>
        <AppRoot routing={routing} />
      </TestProvider>,
    );
    return { composition, release, failing, routing, asked };
  }

  it('waits for the island list, so the app is not drawn under a spinner that still waits for it', async () => {
    const { composition, release, routing, asked } = islandList('held');
    await waitFor(() => expect(composition.services.core.auth.store.getState().status).toBe('authed'), SLOW);
    await act(() => routing.firstScreens.loaded);
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(screen.queryByTestId('stack-layer')).toBeNull();
    expect(screen.getAllByRole('progressbar')).toHaveLength(1);
    // the lifecycles that follow the sign-in (here the private mode's sync) wait for the first screen
    expect(asked).not.toContain('/api/me/private-mode');
    release();
    expect(await screen.findByRole('tab', { name: 'Messages' }, SLOW)).toBeTruthy();
    expect(screen.queryByRole('progressbar')).toBeNull();
    await waitFor(() => expect(asked).toContain('/api/me/private-mode'), SLOW);
  });

  it('starts the lifecycles that follow a sign-in in a page that paints no frame (a window kept hidden)', async () => {
    vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation(() => 0);
    try {
      const { release, asked } = islandList('held');
      release();
      expect(await screen.findByRole('tab', { name: 'Messages' }, SLOW)).toBeTruthy();
      await waitFor(() => expect(asked).toContain('/api/me/private-mode'), SLOW);
    } finally {
      vi.restoreAllMocks();
    }
  });

  it('comes up with Retry when the island list fails, and Retry loads it again', async () => {
    const { failing } = islandList('failing');
    // the gate's panel, over the screens (the messages tab offers its own retry beneath it)
    const gate = await screen.findByRole('alert', undefined, SLOW);
    failing.on = false;
    fireEvent.click(within(gate).getByRole('button', { name: 'Retry' }));
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull(), SLOW);
    expect(screen.getByRole('tab', { name: 'Messages' })).toBeTruthy();
  });
});

describe('a failed start', () => {
  it('offers Retry and Sign out instead of an endless spinner', async () => {
    const composition = createTestComposition({ ...backend({ islands: 1, nickname: 'Mia' }), features: FEATURES });
    const { auth } = composition.services.core;
    const restore = auth.bootstrap;
    let failures = 1;
    auth.bootstrap = () => (failures-- > 0 ? Promise.reject(new Error('storage')) : restore());
    window.history.replaceState(null, '', '/');
    const router = createBrowserRouter(buildRoutes(screens));
    render(
      <TestProvider services={composition.services}>
        <RouterProvider router={router} />
      </TestProvider>,
    );
    expect(await screen.findByRole('button', { name: 'Sign out' }, SLOW)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(await screen.findByRole('tab', { name: 'Messages' }, SLOW)).toBeTruthy();
  });
});

describe('Escape to go back in the desktop shell', () => {
  it('goes back from a pushed screen', async () => {
    const { router } = await boot('/', { islands: 2, nickname: 'Mia' }, true);
    await screen.findByRole('tab', { name: 'Messages' }, SLOW);
    await act(() => router.navigate('/settings/about'));
    fireEvent.keyDown(document, { key: 'Escape' });
    await waitFor(() => expect(here(router)).toBe('/'), SLOW);
  });

  it('does nothing under the AI consent, which only its buttons close', async () => {
    const world = { islands: 2, nickname: 'Mia', launchSettings: { aiConsentConfig: { enabled: true } } };
    const { router } = await boot('/', world, true);
    await screen.findByRole('tab', { name: 'Messages' }, SLOW);
    await act(() => router.navigate('/settings/about'));
    expect(await screen.findByRole('dialog', { name: 'About AI Chat' }, SLOW)).toBeTruthy();
    fireEvent.keyDown(document, { key: 'Escape' });
    // a back navigation would have settled well within this time (see the test above)
    await act(() => new Promise((resolve) => setTimeout(resolve, 300)));
    expect(here(router)).toBe('/settings/about');
  });

  it('leaves the sign-in screen alone', async () => {
    const { router, services } = await boot('/login', { islands: null }, true);
    await waitFor(() => expect(services.core.auth.store.getState().status).toBe('anon'), SLOW);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(here(router)).toBe('/login');
  });
});
