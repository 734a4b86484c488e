import { isCostumeValue } from '@lurq/core';
import { makeToken, ok, type FakeReply } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createBrowserRouter, RouterProvider, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTestComposition, TestProvider, type TestRequest } from '../../app/feature-api/testing';
import { onboardingFeature } from './feature';
import ProfileSetupScreen from './profile-setup-screen';

const island = (spaceNo: string) => ({
  spaceNo,
  status: 'MATCHED',
  myPerson: { claimed: true },
  partners: [],
  group: { conversationId: `${spaceNo}-g` },
});

function Elsewhere() {
  const location = useLocation();
  return <p data-testid="elsewhere">{location.pathname + location.search}</p>;
}

async function renderSetup(options: {
  islands?: number;
  profile?: Record<string, unknown>;
  route?: (request: TestRequest) => FakeReply | Promise<FakeReply> | undefined;
  path?: string;
}) {
  const spaces = Array.from({ length: options.islands ?? 0 }, (_, i) => island(`s${i}`));
  const profile = {
    userNo: 'u1',
    nickname: null,
    suggestedNickname: 'Kai',
    nicknameConfirmed: false,
    ...options.profile,
  };
  const composition = createTestComposition({
    features: [onboardingFeature],
    storage: {
      'brivane.auth.session.v2': JSON.stringify({
        userNo: 'u1',
        accessToken: makeToken('u1'),
        refreshToken: null,
        spaces,
      }),
    },
    route: async (request) => {
      const answer = await options.route?.(request);
      if (answer) return answer;
      if (request.path === '/api/me/profile' && request.method === 'PUT') {
        return ok({ ...profile, ...(request.body as object), nicknameConfirmed: true });
      }
      if (request.path === '/api/me/profile') return ok(profile);
      if (request.path === '/api/user/check-nickname') return ok(true);
      if (request.path === '/api/spaces') return ok(spaces);
      return ok(null);
    },
  });
  await composition.services.core.auth.bootstrap();
  await act(() => composition.services.stores.profile.getState().fetch());
  await act(() => composition.services.stores.islands.getState().ensureGroups());
  window.history.replaceState(null, '', '/');
  const router = createBrowserRouter([
    { path: '/onboarding/profile', element: <ProfileSetupScreen /> },
    { path: '*', element: <Elsewhere /> },
  ]);
  await router.navigate(options.path ?? '/onboarding/profile', { replace: true });
  render(
    <TestProvider services={composition.services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  await act(async () => {});
  const checks = () => composition.calls.filter((call) => call.url.includes('/api/user/check-nickname'));
  const puts = () => composition.calls.filter((call) => call.method === 'PUT').map((call) => JSON.parse(call.body!));
  return { router, services: composition.services, checks, puts };
}

const nameField = () => screen.getByLabelText('Your name') as HTMLInputElement;
const type = (text: string) => fireEvent.change(nameField(), { target: { value: text } });
const submit = () => fireEvent.click(screen.getByRole('button', { name: "Let's go" }));
const settle = () => act(async () => {});
const tick = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const path = (router: { state: { location: { pathname: string; search: string } } }) =>
  router.state.location.pathname + router.state.location.search;

// Every case renders whole screens over a fake backend; a busy machine needs time.
const SLOW = { timeout: 15_000 };
describe('first profile setup', SLOW, () => {
  beforeEach(() => vi.useFakeTimers({ shouldAdvanceTime: false }));
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it('starts from the suggested name and checks a name 400 ms after the last key, once', async () => {
    const { checks } = await renderSetup({});
    expect(nameField().value).toBe('Kai');
    await tick(400);
    const before = checks().length;
    type('Ad');
    await tick(200);
    type('Admin');
    await tick(399);
    expect(checks()).toHaveLength(before);
    await tick(1);
    expect(checks()).toHaveLength(before + 1);
    expect(JSON.parse(checks().at(-1)!.body!)).toEqual({ nickname: 'Admin' });
  });

  it('marks a refused name and ignores a stale answer that arrives late', async () => {
    let releaseFirst!: (reply: FakeReply) => void;
    const { checks } = await renderSetup({
      route: ({ path: asked, body }) => {
        if (asked !== '/api/user/check-nickname') return undefined;
        const name = (body as { nickname: string }).nickname;
        if (name === 'Slow') return new Promise<FakeReply>((resolve) => (releaseFirst = resolve));
        return ok(name !== 'Admin');
      },
    });
    type('Slow');
    await tick(400);
    type('Admin');
    await tick(400);
    expect(nameField().getAttribute('aria-invalid')).toBe('true');
    expect(screen.getAllByText("That name can't be used, try another").length).toBeGreaterThan(0);
    await act(async () => releaseFirst(ok(true)));
    expect(nameField().getAttribute('aria-invalid')).toBe('true');
    type('Ann');
    await tick(400);
    expect(nameField().getAttribute('aria-invalid')).toBe('false');
    expect(checks().map((c) => JSON.parse(c.body!).nickname)).toEqual(['Slow', 'Admin', 'Ann']);
  });

  it('starts from a costume, and the look button opens the costume editor on it', async () => {
    const { router } = await renderSetup({});
    fireEvent.click(screen.getByRole('button', { name: 'Change look' }));
    await settle();
    fireEvent.click(screen.getByText('Dress up an octopus'));
    await settle();
    const opened = new URL(path(router), 'http://x');
    expect(opened.pathname).toBe('/costume');
    expect(opened.searchParams.get('target')).toBe('profile');
    expect(isCostumeValue(opened.searchParams.get('initial'))).toBe(true);
  });

  it('says in the bubble when a chosen picture cannot be opened, and keeps the costume', async () => {
    vi.stubGlobal(
      'Image',
      class {
        onerror: (() => void) | null = null;
        set src(_: string) {
          queueMicrotask(() => this.onerror?.());
        }
      },
    );
    URL.createObjectURL = vi.fn(() => 'blob:picture');
    URL.revokeObjectURL = vi.fn();
    try {
      const { puts } = await renderSetup({});
      fireEvent.click(screen.getByRole('button', { name: 'Change look' }));
      await settle();
      fireEvent.click(screen.getByText('Choose a photo'));
      const input = screen.getByTestId('avatar-file-input');
      fireEvent.change(input, { target: { files: [new File(['x'], 'broken.png', { type: 'image/png' })] } });
      await settle();
      expect(screen.getByRole('status').textContent).toBe("Couldn't open that picture.");
      type('Ann');
      submit();
      await settle();
      await tick(0);
      expect(isCostumeValue(puts()[0]?.avatar)).toBe(true);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('says a name of spaces only is needed and sends nothing', async () => {
    const { puts } = await renderSetup({});
    type('   ');
    submit();
    await settle();
    expect(screen.getByText('You need a name')).toBeTruthy();
    expect(puts()).toEqual([]);
  });

  it('marks the name when the save refuses it, and the user may try again', async () => {
    let refuse = true;
    const { puts, router } = await renderSetup({
      islands: 2,
      profile: { nickname: '' },
      path: '/onboarding/profile',
      route: ({ path: asked, method }) =>
        asked === '/api/me/profile' && method === 'PUT' && refuse
          ? ((refuse = false), { status: 400, body: { code: 400, message: 'refused', data: null } })
          : undefined,
    });
    fireEvent.click(screen.getByRole('button', { name: 'Take 30 seconds' }));
    type('Ann');
    submit();
    await settle();
    expect(nameField().getAttribute('aria-invalid')).toBe('true');
    submit();
    await settle();
    await tick(0);
    // A profile without a look starts from a fresh costume, which both tries send.
    const [first, second] = puts();
    expect(first).toEqual({ nickname: 'Ann', avatar: expect.any(String) });
    expect(isCostumeValue(first.avatar)).toBe(true);
    expect(second).toEqual(first);
    expect(path(router)).toBe('/');
  });

  it.each<[string, number, string[]]>([
    ['with islands lands on home alone', 2, ['/']],
    ['without islands lands on adding friends over home', 0, ['/', '/add-friends?arrival=1&entry=landing']],
  ])('a user %s', async (_name, islands, stack) => {
    const { router } = await renderSetup({ islands });
    if (islands > 0) fireEvent.click(screen.getByRole('button', { name: 'Take 30 seconds' }));
    type('Ann');
    submit();
    await settle();
    await tick(0);
    expect(path(router)).toBe(stack.at(-1));
    expect(window.history.state.idx).toBe(stack.length - 1);
    if (stack.length > 1) {
      // The page's history moves back on a task of its own, outside the test's clock.
      vi.useRealTimers();
      await act(() => router.navigate(-1));
      await waitFor(() => expect(path(router)).toBe(stack[0]));
    }
  });

  it('shows the welcome-back page only to a user with islands and a blank name', async () => {
    await renderSetup({ islands: 1, profile: { nickname: ' ' } });
    expect(screen.getByText('Long time no see!')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Take 30 seconds' }));
    expect(nameField().value).toBe('Kai');
    cleanup();
    await renderSetup({ islands: 0 });
    expect(screen.queryByText('Long time no see!')).toBeNull();
  });

  it('waits for the agent conversation’s first probe, at most a second, before leaving', async () => {
    const { router, services } = await renderSetup({ islands: 1, profile: { nickname: 'Kai' } });
    services.stores.bigOctopusProbe.trackFirstProbe(new Promise(() => undefined));
    submit();
    await settle();
    await tick(999);
    expect(path(router)).toBe('/onboarding/profile');
    await tick(1);
    expect(path(router)).toBe('/');
  });
});
