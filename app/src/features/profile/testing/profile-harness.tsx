import { makeToken, ok, type FakeReply } from '@lurq/core/testing';
import { act, render } from '@testing-library/react';
import { createBrowserRouter, RouterProvider, useLocation } from 'react-router';
import { defineFeature, type FeatureManifest } from '../../../app/feature-api/feature-manifest';
import { createTestComposition, TestProvider, type TestRequest } from '../../../app/feature-api/testing';
import { AlertDialog } from '../../../ui/alert/alert-dialog';
import { Toast } from '../../../ui/toast/toast';
import { profileFeature } from '../feature';
import MeTabScreen from '../screens/owner-profile-screen';
import ProfileSettingsScreen from '../screens/profile-settings-screen';
import UserProfileRoute from '../screens/user-profile-route';

export const ME = 'u1';

export const meProfile = (overrides: Record<string, unknown> = {}) => ({
  userNo: ME,
  lurqNo: '520001',
  nickname: 'Mira',
  nicknameConfirmed: true,
  ...overrides,
});

export const emptyCard = (overrides: Record<string, unknown> = {}) => ({
  basic: { gender: null, birthday: null, mbti: null, city: null, school: null },
  sign: { goal: null, motto: null, about: null },
  picks: [],
  theme: 'iris',
  title: null,
  tags: [],
  newCount: 0,
  ...overrides,
});

export const guestCard = (overrides: Record<string, unknown> = {}) => ({
  card: { userNo: 'u2', lurqNo: '520002', nickname: 'Theo' },
  friendState: 'FRIENDS',
  conversationId: 'conv-1',
  vitals: { gender: null, mbti: 'ISTP', city: 'Porto', school: null, zodiac: 'aries' },
  sign: { goal: null, motto: null, about: 'Fixing bikes.' },
  tags: [],
  ...overrides,
});

/** A later feature's section below the identity block; says whose page it is on. */
export const postsFeature = defineFeature({
  name: 'posts',
  entries: {
    profileSections: [
      { id: 'posts', Component: ({ userNo, own }) => <p>{`posts of ${userNo}${own ? ', own page' : ''}`}</p> },
    ],
  },
});

/** Where a screen outside this feature would be: shows the location it was opened with. */
function Elsewhere() {
  const location = useLocation();
  return <p data-testid="elsewhere">{location.pathname + location.search}</p>;
}

export interface Harness {
  router: ReturnType<typeof createBrowserRouter>;
  calls: ReturnType<typeof createTestComposition>['calls'];
  services: ReturnType<typeof createTestComposition>['services'];
}

/**
 * The profile screens in a router of their own over a fake backend, signed in as `ME`; every other path shows
 * where it was sent. `history` is the list of paths already visited, the last one on show.
 */
export async function renderProfile(
  history: string[],
  route: (request: TestRequest) => FakeReply | Promise<FakeReply> | undefined,
  extraFeatures: FeatureManifest[] = [],
): Promise<Harness> {
  const { services, calls } = createTestComposition({
    features: [profileFeature, ...extraFeatures],
    storage: {
      'brivane.auth.session.v2': JSON.stringify({
        userNo: ME,
        accessToken: makeToken(ME),
        refreshToken: null,
        spaces: [],
      }),
    },
    route: async (request) => (await route(request)) ?? ok(null),
  });
  await services.core.auth.bootstrap();
  window.history.replaceState(null, '', '/');
  const router = createBrowserRouter([
    { path: '/me', element: <MeTabScreen /> },
    { path: '/profile/:userNo', element: <UserProfileRoute /> },
    { path: '/settings/profile', element: <ProfileSettingsScreen /> },
    { path: '*', element: <Elsewhere /> },
  ]);
  for (const [index, path] of history.entries()) {
    await router.navigate(path, { replace: index === 0 });
  }
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
      <Toast />
      <AlertDialog />
    </TestProvider>,
  );
  await act(async () => {});
  return { router, calls, services };
}

export const here = (harness: Harness) => harness.router.state.location.pathname + harness.router.state.location.search;
