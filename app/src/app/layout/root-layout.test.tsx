import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { RouterProvider, createBrowserRouter } from 'react-router';
import { create } from 'zustand';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { installAppSources } from './app-sources';
import { buildRoutes } from '../app-root';
import { preloadRouteScreen } from '../route-screens';
import { installShellFacilities, type ShellFacilities } from '../../ui/shell/shell-facilities';
import type { AuthStatus } from './shell-phase';
import type { GuardProfile } from '../guard/resolve-guard';

interface World {
  status: AuthStatus;
  islandCount: number | null;
  profile: GuardProfile | null | undefined;
}

const useWorld = create<World>()(() => ({ status: 'loading', islandCount: null, profile: undefined }));
let bootTo: World = { status: 'anon', islandCount: null, profile: undefined };

const desktop = (inside: boolean): ShellFacilities => ({
  isDesktopShell: () => inside,
  openExternalUrl: () => undefined,
  getDesktopShellVersion: async () => null,
  checkForUpdate: async () => null,
  relaunch: async () => undefined,
});

beforeAll(async () => {
  // The split screens load up front so the router draws them without suspending.
  await Promise.all((['(main)/_layout', '+not-found', 'web'] as const).map(preloadRouteScreen));
  installAppSources({
    useAuthStatus: () => useWorld((s) => s.status),
    useUserNo: () => (useWorld((s) => s.status) === 'authed' ? 'u1' : null),
    bootstrap: async () => useWorld.setState(bootTo),
    useIslandCount: () => useWorld((s) => s.islandCount),
    useOwnProfile: () => useWorld((s) => s.profile),
  });
});

afterEach(() => {
  cleanup();
  useWorld.setState({ status: 'loading', islandCount: null, profile: undefined });
  installShellFacilities(desktop(false));
});

function boot(path: string, world: World) {
  bootTo = world;
  window.history.replaceState(null, '', path);
  const router = createBrowserRouter(buildRoutes());
  render(<RouterProvider router={router} />);
  return router;
}

const here = (router: ReturnType<typeof createBrowserRouter>) =>
  router.state.location.pathname + router.state.location.search;

describe('first screen after start', () => {
  it.each<[string, string, World, string]>([
    ['anonymous start', '/settings/about', { status: 'anon', islandCount: null, profile: undefined }, '/login'],
    [
      'signed in with islands on /login',
      '/login',
      { status: 'authed', islandCount: 3, profile: { nickname: 'Mia' } },
      '/',
    ],
    [
      'signed in, blank nickname',
      '/',
      { status: 'authed', islandCount: 3, profile: { nickname: ' ' } },
      '/onboarding/profile',
    ],
    [
      'signed in, no islands',
      '/',
      { status: 'authed', islandCount: 0, profile: { nickname: 'Mia' } },
      '/add-friends?entry=landing',
    ],
  ])('%s (from %s)', async (_name, start, world, landing) => {
    const router = boot(start, world);
    await waitFor(() => expect(here(router)).toBe(landing));
  });

  it('shows the messages tab with its tab bar for a signed-in user', async () => {
    boot('/', { status: 'authed', islandCount: 1, profile: { nickname: 'Mia' } });
    expect(await screen.findByRole('tab', { name: 'Messages' })).toBeTruthy();
    expect(screen.queryByRole('tab', { name: 'Docks' })).toBeNull();
  });

  it('sends an unknown path back to "/" when there is nowhere to go back to', async () => {
    const router = boot('/no/such/screen', { status: 'authed', islandCount: 1, profile: { nickname: 'Mia' } });
    await waitFor(() => expect(here(router)).toBe('/'));
  });

  it('never covers "/web" with the island-list spinner', async () => {
    boot('/web?targetUrl=http%3A%2F%2Fexample.com', {
      status: 'authed',
      islandCount: null,
      profile: { nickname: 'Mia' },
    });
    expect(await screen.findByText('This link can’t be opened')).toBeTruthy();
    expect(screen.queryByRole('progressbar')).toBeNull();
  });
});

describe('Escape to go back in the desktop shell', () => {
  it('goes back from a pushed screen', async () => {
    installShellFacilities(desktop(true));
    const router = boot('/', { status: 'authed', islandCount: 2, profile: { nickname: 'Mia' } });
    await screen.findByRole('tab', { name: 'Messages' });
    await act(() => router.navigate('/settings/about'));
    fireEvent.keyDown(document, { key: 'Escape' });
    await waitFor(() => expect(here(router)).toBe('/'));
  });

  it('leaves the sign-in screen alone', async () => {
    installShellFacilities(desktop(true));
    const router = boot('/login', { status: 'anon', islandCount: null, profile: undefined });
    await waitFor(() => expect(useWorld.getState().status).toBe('anon'));
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(here(router)).toBe('/login');
  });
});
