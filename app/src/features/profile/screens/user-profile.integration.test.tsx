import { callBlockUser } from '@lurq/core';
import { control, STAND_IN_API } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createStandInComposition, TestProvider } from '../../../app/feature-api/testing';
import { AlertDialog } from '../../../ui/alert/alert-dialog';
import { useAlertDialogStore } from '../../../ui/alert/alert-store';
import { Toast } from '../../../ui/toast/toast';
import { useToastStore } from '../../../ui/toast/toast-store';
import { profileFeature } from '../feature';
import UserProfileRoute from './user-profile-route';

const MIRA = 'mira@lurq.test';

async function openProfile(email: string, userNo: string, spec: Record<string, unknown> = {}) {
  const { services, requests } = await createStandInComposition([profileFeature], email);
  window.history.replaceState(null, '', '/');
  const router = createBrowserRouter([
    { path: '/profile/:userNo', element: <UserProfileRoute /> },
    { path: '*', element: null },
  ]);
  act(() => void services.stores.profileNavigation.getState().openUserProfile({ userNo, source: 'test', ...spec }));
  const key = services.stores.profileNavigation.getState().pending!.key;
  await router.navigate(`/profile/${userNo}?context=${key}`);
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
      <Toast />
      <AlertDialog />
    </TestProvider>,
  );
  return { services, requests };
}

const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

describe.skipIf(!STAND_IN_API)('profiles against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });
  afterEach(() => {
    cleanup();
    useToastStore.getState().reset();
    useAlertDialogStore.getState().reset();
  });

  it('says a user without a card has none yet, with a retry', async () => {
    await openProfile(MIRA, '100003');
    expect(await screen.findByText("They haven't set up a card yet", {}, { timeout: 5000 })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Retry' })).toBeTruthy();
  });

  it('shows the load-failed view for a malformed card, and the card once it is sound again', async () => {
    await control('POST', '/cards/malformed', { userNo: '100002' });
    await openProfile(MIRA, '100002');
    expect(await screen.findByText("Couldn't load this card, tap again", {}, { timeout: 5000 })).toBeTruthy();
    await control('POST', '/cards/malformed', { userNo: '100002', malformed: false });
    press('Retry');
    expect(
      await screen.findByText('Fixing bikes on weekends. Ask me about trails.', {}, { timeout: 5000 }),
    ).toBeTruthy();
    expect(screen.getByText('Lurq no. 520002')).toBeTruthy();
  });

  it('shows only the blocked note once she blocks someone, and the stand-in keeps it', async () => {
    await openProfile(MIRA, '100005', { apply: { kind: 'lurqNo' } });
    await screen.findByRole('button', { name: 'Add friend' }, { timeout: 5000 });
    press('Report or block');
    press('Block');
    await act(async () => useAlertDialogStore.getState().request!.buttons.find((b) => b.text === 'Block')!.onPress!());
    expect(await screen.findByText("You've blocked this person", {}, { timeout: 5000 })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Add friend' })).toBeNull();
    cleanup();
    await openProfile(MIRA, '100005');
    expect(await screen.findByText("You've blocked this person", {}, { timeout: 5000 })).toBeTruthy();
  });

  it('turns the page blocked when adding someone who blocked her (46012)', async () => {
    const noa = await createStandInComposition([], 'noa@lurq.test');
    await callBlockUser(noa.services.core.httpClient, '100001');
    await openProfile(MIRA, '100005', { apply: { kind: 'lurqNo' } });
    press((await screen.findByRole('button', { name: 'Add friend' }, { timeout: 5000 })).textContent!);
    expect(await screen.findByText("You've blocked this person", {}, { timeout: 5000 })).toBeTruthy();
    expect(useToastStore.getState().toast?.message).toBe("You can't interact with this user");
  });
});
