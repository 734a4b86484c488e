import { makeCard, makeToken, ok, type FakeReply } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createTestComposition, TestProvider, type TestRequest } from '../../../app/feature-api/testing';
import { useAlertDialogStore } from '../../../ui/alert/alert-store';
import { useToastStore } from '../../../ui/toast/toast-store';
import GroupManageScreen from './group-manage-screen';

// Each case mounts the whole page over a fresh composition; a loaded machine needs longer than the default.
vi.setConfig({ testTimeout: 30_000 });

afterEach(() => {
  cleanup();
  useAlertDialogStore.getState().reset();
  useToastStore.getState().reset();
});

const signedIn = {
  'brivane.auth.session.v2': JSON.stringify({
    userNo: '100001',
    accessToken: makeToken('100001'),
    refreshToken: null,
    spaces: [],
  }),
};

const muted = { level: 'NONE', version: 5, canUpdate: true };
const audible = { level: 'ALL', version: 4, canUpdate: true };

function pairIsland(capabilities?: string[]) {
  return makeCard('1001', {
    myPerson: { personNo: 'p-mira', userNo: '100001', nickname: 'Mira', claimed: true },
    partners: [{ personNo: 'p-theo', userNo: '100002', nickname: 'Theo', claimed: true }],
    group: { conversationId: 'conv-group-1001', unreadCount: 0, notificationSettings: audible },
    agent: { name: 'Octo', avatar: null },
    ...(capabilities ? { capabilities, capabilitiesVersion: 1 } : {}),
  });
}

const ALL_BUT_ARCHIVE = ['group_chat', 'text', 'member_profile', 'group_title', 'agent_profile', 'direct_ai'];

async function open(options: {
  answer?: (request: TestRequest) => FakeReply | undefined;
  launch?: Record<string, unknown>;
  capabilities?: string[];
}) {
  const requests: TestRequest[] = [];
  const { services } = createTestComposition({
    storage: signedIn,
    route: (request) => {
      requests.push(request);
      const custom = options.answer?.(request);
      if (custom) return custom;
      if (request.path === '/api/spaces') return ok([pairIsland(options.capabilities)]);
      if (request.path === '/api/launch/settings') return ok(options.launch ?? {});
      if (request.path.endsWith('/notification-settings'))
        return ok({ conversationId: 'conv-group-1001', notificationSettings: audible });
      return ok(null);
    },
  });
  await services.core.auth.bootstrap();
  await services.core.launch.getState().refreshSettings();
  const router = createMemoryRouter(
    [
      { path: '/', element: <p>home</p> },
      { path: '/group/:conversationId', element: <GroupManageScreen /> },
    ],
    { initialEntries: ['/group/conv-group-1001'] },
  );
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  await screen.findByTestId('island-members');
  return { requests, router, services };
}

const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
const pressAlert = async (text: string) => {
  const button = useAlertDialogStore.getState().request?.buttons.find((b) => b.text === text);
  expect(button).toBeDefined();
  await act(async () => button!.onPress?.());
};
const note = () =>
  screen.getByTestId('island-notification-row').querySelector('[data-note]')?.getAttribute('data-note');

describe('GroupManageScreen notifications', () => {
  it.each([
    [
      'the server already holds the wanted level',
      ok({ conversationId: 'conv-group-1001', notificationSettings: muted }),
      'hint',
    ],
    [
      'the server still holds the old level',
      ok({ conversationId: 'conv-group-1001', notificationSettings: audible }),
      'notSaved',
    ],
    ['the re-read fails too', { status: 503, body: { code: 503 } }, 'uncertain'],
  ])('a failed mute while %s', async (_, reread, expected) => {
    let reads = 0;
    await open({
      answer: (request) => {
        if (request.path.endsWith('/notification-settings') && request.method === 'PUT')
          return { status: 500, body: { code: 500 } };
        if (request.path.endsWith('/notification-settings') && reads++ > 0) return reread;
        return undefined;
      },
    });
    await waitFor(() => expect(note()).toBe('hint'));
    fireEvent.click(screen.getByRole('switch', { name: 'Mute notifications' }));
    await waitFor(() => expect(note()).toBe(expected));
    expect(screen.queryByRole('button', { name: 'Retry' }) !== null).toBe(expected === 'uncertain');
  });

  it.each<[string, Record<string, unknown>, boolean | null, string | null, string]>([
    [
      'settings this member may not change, audible',
      { level: 'ALL', version: 9, canUpdate: false },
      false,
      null,
      'unavailable',
    ],
    [
      'settings this member may not change, muted',
      { level: 'NONE', version: 9, canUpdate: false },
      true,
      null,
      'unavailable',
    ],
    ['mentions only', { level: 'MENTION', version: 9, canUpdate: true }, null, 'Mentions only', 'upgradeRequired'],
    ['a level this edition does not know', { level: 'DIGEST', version: 9 }, null, 'Custom', 'upgradeRequired'],
    [
      'locked at mentions only',
      { level: 'MENTION', version: 9, canUpdate: false },
      null,
      'Mentions only',
      'unavailable',
    ],
  ])('shows %s read-only', async (_, settings, switchOn, levelName, expectedNote) => {
    const { requests } = await open({
      answer: (request) =>
        request.path.endsWith('/notification-settings')
          ? ok({ conversationId: 'conv-group-1001', notificationSettings: settings })
          : undefined,
    });
    await waitFor(() => expect(note()).toBe(expectedNote));
    const toggle = screen.queryByRole('switch', { name: 'Mute notifications' });
    if (switchOn === null) {
      expect(toggle).toBeNull();
      expect(screen.getByTestId('island-notification-level').textContent).toBe(levelName);
    } else {
      expect(toggle?.getAttribute('aria-checked')).toBe(String(switchOn));
      fireEvent.click(toggle!);
    }
    expect(requests.some((r) => r.method === 'PUT')).toBe(false);
  });

  it('writes against the version it shows', async () => {
    const { requests } = await open({});
    await waitFor(() => expect(note()).toBe('hint'));
    fireEvent.click(screen.getByRole('switch', { name: 'Mute notifications' }));
    await waitFor(() => expect(requests.some((r) => r.method === 'PUT')).toBe(true));
    expect(requests.find((r) => r.method === 'PUT')?.body).toEqual({ level: 'NONE', expectedVersion: 4 });
  });
});

describe('GroupManageScreen leaving', () => {
  it.each([
    ['friendship v1: leave', {}, undefined, 'Leave island', '/api/spaces/1001/leave', undefined],
    [
      'v2 without the archive right',
      { friendRelationV2: { enabled: true } },
      ALL_BUT_ARCHIVE,
      'Remove friend',
      '/api/friend/100002/delete',
      { keep: false },
    ],
    [
      'v2 with the archive right',
      { friendRelationV2: { enabled: true } },
      undefined,
      'Remove friend',
      '/api/friend/100002/delete',
      { keep: true },
    ],
  ])('%s', async (_, launch, capabilities, row, path, body) => {
    const { requests, router } = await open({ launch, capabilities });
    press(row);
    if (row === 'Leave island') await pressAlert('Leave island');
    else fireEvent.click(screen.getAllByRole('button', { name: 'Remove friend' }).at(-1)!);
    await waitFor(() => expect(router.state.location.pathname).toBe('/'));
    const sent = requests.find((r) => r.path === path);
    expect(sent?.method).toBe('POST');
    if (body) expect(sent?.body).toEqual(body);
  });

  it('reports with the four-line text, and a block whose report fails stays on the island', async () => {
    const { requests, router } = await open({
      launch: { islandGuardConfig: { enabled: true } },
      answer: (request) =>
        request.path === '/api/feedback/submit' && requests.filter((r) => r.path === request.path).length > 1
          ? { status: 500, body: { code: 500 } }
          : undefined,
    });
    press('Report');
    await pressAlert('Report');
    await waitFor(() => expect(requests.some((r) => r.path === '/api/feedback/submit')).toBe(true));
    expect(requests.find((r) => r.path === '/api/feedback/submit')?.body).toEqual({
      content: '[REPORT] island member\nspaceNo: 1001\nconversationId: conv-group-1001\nmember: p-theo (Theo)',
      category: 'complaint',
    });
    press('Block');
    await pressAlert('Block');
    await waitFor(() => expect(useAlertDialogStore.getState().request?.title).toMatch(/Couldn't block/));
    expect(requests.some((r) => r.path.endsWith('/leave'))).toBe(false);
    expect(router.state.location.pathname).toBe('/group/conv-group-1001');
  });
});

describe('GroupManageScreen names', () => {
  it.each([
    ['37 Chinese characters', '书'.repeat(37), false],
    ['36 Chinese characters', '书'.repeat(36), true],
  ])('the island name of %s', async (_, name, saved) => {
    const { requests } = await open({});
    press('Island name');
    const field = await screen.findByRole('textbox', { name: 'Island name' });
    fireEvent.change(field, { target: { value: name } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    if (saved) await waitFor(() => expect(requests.some((r) => r.method === 'PATCH')).toBe(true));
    else expect(screen.getByRole('alert').textContent).toMatch(/Up to 72 letters/);
    expect(requests.filter((r) => r.method === 'PATCH').map((r) => r.body)).toEqual(
      saved ? [{ displayName: name }] : [],
    );
  });
});

describe('GroupManageScreen reply mode', () => {
  const BOTH = [...ALL_BUT_ARCHIVE, 'agent_reply_mode', 'agent_reply_mode.write'];
  const modeRow = () => screen.queryByRole('switch', { name: 'Reply only when @-mentioned' });

  it.each([
    ['an island of this region', undefined, false, 'true', 'Octo will reply only when you @ it'],
    ['a refused write', undefined, true, 'false', "Couldn't change how the octopus replies. Please try again."],
    ['an island of another region that allows it', BOTH, false, 'true', 'Octo will reply only when you @ it'],
  ])('quiets the octopus on %s', async (_, capabilities, refuse, checked, toast) => {
    // the backend keeps what it was told, as the list is read again after a change
    let held = 'FREE';
    const { requests, services } = await open({
      ...(capabilities ? { capabilities } : {}),
      answer: (request) => {
        if (request.path.endsWith('/agent/personas')) return ok({ current: null, options: [] });
        if (request.path.endsWith('/agent/reply-mode')) {
          if (refuse) return { status: 500, body: { code: 500 } };
          held = (request.body as { replyMode: string }).replyMode;
        }
        if (request.path === '/api/spaces') {
          const card = pairIsland(capabilities);
          return ok([{ ...card, agent: { ...card.agent, replyMode: held } }]);
        }
        return undefined;
      },
    });
    const notices: string[] = [];
    services.core.messaging.subscribeNotices((text) => notices.push(text));
    expect(modeRow()?.getAttribute('aria-checked')).toBe('false');
    fireEvent.click(modeRow()!);
    await waitFor(() => expect(notices).toEqual([toast]));
    expect(modeRow()?.getAttribute('aria-checked')).toBe(checked);
    expect(requests.filter((r) => r.method === 'PUT').map((r) => [r.path, r.body])).toEqual([
      ['/api/spaces/1001/agent/reply-mode', { replyMode: 'MENTION_ONLY' }],
    ]);
  });

  it.each([
    ['reading the mode', [...ALL_BUT_ARCHIVE, 'agent_reply_mode.write']],
    ['changing it', [...ALL_BUT_ARCHIVE, 'agent_reply_mode']],
  ])('is absent where the island does not allow %s', async (_, capabilities) => {
    await open({ capabilities });
    expect(modeRow()).toBeNull();
  });
});
