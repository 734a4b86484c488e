import { control, STAND_IN_API } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStandInComposition, TestProvider } from '../../../app/feature-api/testing';
import { useAlertDialogStore } from '../../../ui/alert/alert-store';
import { useToastStore } from '../../../ui/toast/toast-store';
import { islandSettingsFeature } from '../feature';
import GroupManageScreen from './group-manage-screen';

vi.setConfig({ testTimeout: 30_000 });

const NOTIFICATIONS = '/api/im/conversations/{conversationId}/notification-settings';
const REPLY_MODE = '/api/spaces/{spaceNo}/agent/reply-mode';

const MIRA = { userNo: '100001', email: 'mira@lurq.test' };

async function openSettings(conversationId: string, launch: Record<string, unknown> = {}, user = MIRA) {
  await control('POST', '/launch/settings', { userNo: user.userNo, settings: launch });
  const { services, requests } = await createStandInComposition([islandSettingsFeature], user.email);
  await services.core.launch.getState().refreshSettings();
  window.history.replaceState(null, '', '/');
  const router = createBrowserRouter([
    { path: '/group/:conversationId', element: <GroupManageScreen /> },
    { path: '*', element: <p>home</p> },
  ]);
  await router.navigate(`/group/${conversationId}`);
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  await screen.findByTestId('island-members', undefined, { timeout: 10_000 });
  return { services, requests, router };
}

const note = () =>
  screen.getByTestId('island-notification-row').querySelector('[data-note]')?.getAttribute('data-note');
const pressAlert = async (text: string) => {
  const button = useAlertDialogStore.getState().request?.buttons.find((b) => b.text === text);
  await act(async () => button?.onPress?.());
};
const listed = async (services: Awaited<ReturnType<typeof openSettings>>['services']) =>
  (await services.core.httpClient.get('/api/spaces', { query: { includeArchived: 'true' } })) as {
    spaceNo: string;
    archived: boolean;
  }[];

describe.skipIf(!STAND_IN_API)('island settings against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });
  afterEach(async () => {
    cleanup();
    useToastStore.getState().reset();
    useAlertDialogStore.getState().reset();
    await control('DELETE', '/faults');
  });

  it('says nothing is lost when a mute went through but its answer did not', async () => {
    await openSettings('conv-group-1002');
    await waitFor(() => expect(note()).toBe('hint'));
    await control('POST', '/faults', { path: NOTIFICATIONS, method: 'PUT', drop: true, times: 1 });
    fireEvent.click(screen.getByRole('switch', { name: 'Mute notifications' }));
    await waitFor(() =>
      expect(screen.getByRole('switch', { name: 'Mute notifications' }).getAttribute('aria-checked')).toBe('true'),
    );
    expect(note()).toBe('hint');
  });

  it('offers Retry when neither the write nor the read answers, and the retry saves', async () => {
    await openSettings('conv-group-1002');
    await waitFor(() => expect(note()).toBe('hint'));
    await control('POST', '/faults', { path: NOTIFICATIONS, status: 503, times: 2 });
    fireEvent.click(screen.getByRole('switch', { name: 'Mute notifications' }));
    await waitFor(() => expect(note()).toBe('uncertain'));
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    await waitFor(() => expect(note()).toBe('hint'));
    expect(screen.getByRole('switch', { name: 'Mute notifications' }).getAttribute('aria-checked')).toBe('true');
  });

  // The stand-in's "Theo & Juno" island: Theo may not change his settings there, Juno hears only mentions.
  it.each([
    ['Theo', { userNo: '100002', email: 'theo@lurq.test' }, 'unavailable', false],
    ['Juno', { userNo: '100003', email: 'juno@lurq.test' }, 'upgradeRequired', true],
  ])("shows %s's settings that this page cannot change as they are", async (_, user, expectedNote, named) => {
    const { requests } = await openSettings('conv-group-1003', {}, user);
    await waitFor(() => expect(note()).toBe(expectedNote));
    const toggle = screen.queryByRole('switch', { name: 'Mute notifications' });
    if (named) {
      expect(toggle).toBeNull();
      expect(screen.getByTestId('island-notification-level').textContent).toBe('Mentions only');
    } else {
      expect(toggle?.getAttribute('aria-checked')).toBe('false');
      fireEvent.click(toggle!);
    }
    expect(requests.some((r) => r.method === 'PUT' && r.path.endsWith('/notification-settings'))).toBe(false);
  });

  it.each([
    ['leaves with the old friendship', {}, 'Leave island', false],
    ['removes the friend and keeps the archive', { friendRelationV2: { enabled: true } }, 'Remove friend', true],
  ])('%s', async (_, launch, row, archived) => {
    const { services, router } = await openSettings('conv-group-1001', launch);
    fireEvent.click(screen.getByRole('button', { name: row }));
    if (row === 'Leave island') await pressAlert('Leave island');
    else fireEvent.click(screen.getAllByRole('button', { name: 'Remove friend' }).at(-1)!);
    await waitFor(() => expect(router.state.location.pathname).toBe('/'));
    const island = (await listed(services)).find((card) => card.spaceNo === '1001');
    expect(island ? island.archived : false).toBe(archived);
    expect(services.core.messaging.conversations.getState().groups.some((g) => g.spaceNo === '1001')).toBe(false);
  });

  it.each([
    [
      'quiets the octopus and lets it talk again',
      null,
      ['MENTION_ONLY', 'FREE'],
      'Octo can join the conversation freely again',
    ],
    [
      'puts the old mode back when the write fails',
      503,
      ['AUTO'],
      "Couldn't change how the octopus replies. Please try again.",
    ],
  ])('%s', async (_, status, held, lastToast) => {
    const { services } = await openSettings('conv-group-1002');
    const modeSwitch = () => screen.getByRole('switch', { name: 'Reply only when @-mentioned' });
    const modeOnServer = async () =>
      ((await services.core.httpClient.get('/api/spaces')) as { spaceNo: string; agent: { replyMode: string } }[]).find(
        (card) => card.spaceNo === '1002',
      )?.agent.replyMode;
    const notices: string[] = [];
    services.core.messaging.subscribeNotices((text) => notices.push(text));
    if (status) await control('POST', '/faults', { path: REPLY_MODE, method: 'PUT', status, times: 1 });
    for (const mode of held) {
      const before = modeSwitch().getAttribute('aria-checked');
      fireEvent.click(modeSwitch());
      await waitFor(() => expect(modeSwitch().hasAttribute('disabled')).toBe(false));
      expect(await modeOnServer()).toBe(mode);
      expect(modeSwitch().getAttribute('aria-checked')).toBe(String(mode === 'MENTION_ONLY'));
      if (status) expect(modeSwitch().getAttribute('aria-checked')).toBe(before);
    }
    expect(notices.at(-1)).toBe(lastToast);
  });

  it('offers no reply mode on an island from another region that does not allow it', async () => {
    await openSettings('conv-group-1004');
    expect(screen.queryByRole('switch', { name: 'Reply only when @-mentioned' })).toBeNull();
  });
});
