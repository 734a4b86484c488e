import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { ok, makeToken } from '@lurq/core/testing';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTestComposition, TestProvider } from '../../app/feature-api/testing';
import { onboardingFeature } from './feature';
import ProfileSetupScreen from './profile-setup-screen';

// A look source with costumes: "octo-0" to start with, each shuffle the next one.
const looks = vi.hoisted(() => ({ shuffles: 0 }));
vi.mock('./setup-look', async (original) => {
  const actual = await original<typeof import('./setup-look')>();
  return {
    ...actual,
    setupLook: {
      offersCostumes: true,
      pickCostume: (avatar: string | null) => (avatar?.startsWith('octo-') ? avatar : 'octo-0'),
      shuffle: () => `octo-${++looks.shuffles}`,
    },
  };
});

async function renderSetup(avatar: string | null) {
  const profile = { userNo: 'u1', nickname: null, avatar, nicknameConfirmed: false };
  const composition = createTestComposition({
    features: [onboardingFeature],
    storage: {
      'brivane.auth.session.v2': JSON.stringify({
        userNo: 'u1',
        accessToken: makeToken('u1'),
        refreshToken: null,
        spaces: [],
      }),
    },
    route: (request) => {
      if (request.path === '/api/me/profile' && request.method === 'PUT') {
        return ok({ ...profile, ...(request.body as object), nicknameConfirmed: true });
      }
      if (request.path === '/api/me/profile') return ok(profile);
      if (request.path === '/api/user/check-nickname') return ok(true);
      if (request.path === '/api/spaces') return ok([]);
      return ok(null);
    },
  });
  await composition.services.core.auth.bootstrap();
  await act(() => composition.services.stores.profile.getState().fetch());
  await act(() => composition.services.stores.islands.getState().ensureGroups());
  const router = createBrowserRouter([
    { path: '/onboarding/profile', element: <ProfileSetupScreen /> },
    { path: '*', element: <p>elsewhere</p> },
  ]);
  await router.navigate('/onboarding/profile', { replace: true });
  render(
    <TestProvider services={composition.services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  await act(async () => {});
  return () => composition.calls.filter((call) => call.method === 'PUT').map((call) => JSON.parse(call.body!));
}

const PHOTO = 'https://media.lurq.test/u1.jpg';
const type = (text: string) => fireEvent.change(screen.getByLabelText('Your name'), { target: { value: text } });
const shuffle = () => fireEvent.click(screen.getByRole('button', { name: 'Shuffle' }));
const tick = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

async function submit() {
  fireEvent.click(screen.getByRole('button', { name: "Let's go" }));
  await act(async () => {});
  await tick(0);
}

describe('the look that setup saves', { timeout: 15_000 }, () => {
  beforeEach(() => {
    looks.shuffles = 0;
    vi.useFakeTimers({ shouldAdvanceTime: false });
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it.each<[string, string | null, (s: () => void) => Promise<void>, object]>([
    ['a photo kept: only the name', PHOTO, async () => {}, { nickname: 'Ann' }],
    [
      'a photo dropped by a shuffle: the name and the costume',
      PHOTO,
      async (s) => s(),
      { nickname: 'Ann', avatar: 'octo-1' },
    ],
    ['no photo: the name and the starting costume', null, async () => {}, { nickname: 'Ann', avatar: 'octo-0' }],
    ['a costume avatar: the name and that costume', 'octo-7', async () => {}, { nickname: 'Ann', avatar: 'octo-7' }],
  ])('%s', async (_name, avatar, act, body) => {
    const puts = await renderSetup(avatar);
    await act(shuffle);
    type(' Ann ');
    await submit();
    expect(puts()).toEqual([body]);
  });

  it.each([
    [1149, 'octo-1'],
    [1150, 'octo-2'],
  ])('two shuffles %i ms apart save the costume %s', async (gap, costume) => {
    const puts = await renderSetup(null);
    type('Ann');
    shuffle();
    await tick(gap);
    shuffle();
    await submit();
    expect(puts()).toEqual([{ nickname: 'Ann', avatar: costume }]);
  });
});
