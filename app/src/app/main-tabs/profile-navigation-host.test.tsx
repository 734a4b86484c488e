import { makeToken } from '@lurq/core/testing';
import { act, cleanup, render } from '@testing-library/react';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { createTestComposition, TestProvider } from '../composition/test-composition';
import { ProfileNavigationHost } from './profile-navigation-host';

afterEach(() => cleanup());

async function renderHost() {
  const { services } = createTestComposition({
    storage: {
      'brivane.auth.session.v2': JSON.stringify({
        userNo: 'u1',
        accessToken: makeToken('u1'),
        refreshToken: null,
        spaces: [],
      }),
    },
  });
  await services.core.auth.bootstrap();
  window.history.replaceState(null, '', '/');
  const router = createBrowserRouter([{ path: '*', element: <ProfileNavigationHost /> }]);
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  await act(async () => {});
  return { services, router };
}

describe('profile navigation host', () => {
  it('pushes a profile opened twice in a row once, with its context', async () => {
    const { services, router } = await renderHost();
    const open = () => services.stores.profileNavigation.getState().openUserProfile({ userNo: 'u 2', source: 'row' });
    await act(async () => {
      open();
      open();
    });
    expect(router.state.location.pathname + router.state.location.search).toBe('/profile/u%202?context=1');
    expect(window.history.state.idx).toBe(1);
    expect(services.stores.profileNavigation.getState().pending).toBeNull();
  });

  it('drops an open made for an account that has left', async () => {
    const { services, router } = await renderHost();
    await act(async () => {
      services.stores.profileNavigation.setState({
        pending: { key: '9', spec: { userNo: 'u2', source: 'row' }, account: 'u9' },
      });
    });
    expect(router.state.location.pathname).toBe('/');
    expect(services.stores.profileNavigation.getState().pending).toBeNull();
  });
});
