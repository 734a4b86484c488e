import { control, requestCount, STAND_IN_API } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStandInComposition, TestProvider } from '../../app/feature-api/testing';
import { onboardingFeature } from './feature';
import ProfileSetupScreen from './profile-setup-screen';

async function openSetup(email: string) {
  const { services, requests } = await createStandInComposition([onboardingFeature], email);
  await services.stores.profile.getState().ensureProfile();
  window.history.replaceState(null, '', '/');
  const router = createBrowserRouter([
    { path: '/onboarding/profile', element: <ProfileSetupScreen /> },
    { path: '*', element: null },
  ]);
  await router.navigate('/onboarding/profile');
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  const checks = () => requests.filter((r) => r.path === '/api/user/check-nickname');
  return { services, requests, checks, router };
}

const nameField = () => screen.getByLabelText('Your name') as HTMLInputElement;
const type = (text: string) => fireEvent.change(nameField(), { target: { value: text } });
const tick = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

describe.skipIf(!STAND_IN_API)('first profile setup against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it('checks once, 400 ms after the last key, and a late answer for an older name changes nothing', async () => {
    const { checks } = await openSetup('kai@lurq.test');
    expect(nameField().value).toBe('Kai');
    // Only the page's own timers are faked; the answers come over the network in their own time.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    await control('POST', '/faults', { path: '/api/user/check-nickname', delayMs: 1500, times: 1 });
    type('Slow');
    await tick(200);
    type('Slower');
    await tick(399);
    expect(checks()).toHaveLength(0);
    await tick(1);
    expect(checks().map((r) => r.body)).toEqual([{ nickname: 'Slower' }]);
    type('Lurq admin');
    await tick(400);
    await act(() => checks()[1]!.answered);
    expect(nameField().getAttribute('aria-invalid')).toBe('true');
    await act(() => checks()[0]!.answered);
    expect(nameField().getAttribute('aria-invalid')).toBe('true');
    expect(checks()).toHaveLength(2);
  });

  it('says a name of spaces only is needed and writes nothing', async () => {
    await openSetup('kai@lurq.test');
    await control('DELETE', '/counters');
    type('   ');
    fireEvent.click(screen.getByRole('button', { name: "Let's go" }));
    expect(await screen.findByText('You need a name')).toBeTruthy();
    expect(await requestCount('PUT /api/me/profile')).toBe(0);
  });
});
