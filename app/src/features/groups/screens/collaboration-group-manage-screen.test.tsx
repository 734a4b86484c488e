import { spaceCardAsGroup, type IslandSummary } from '@lurq/core';
import { makeCard, makeToken, ok, type FakeReply } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createTestComposition, TestProvider, type TestRequest } from '../../../app/feature-api/testing';
import { useAlertDialogStore } from '../../../ui/alert/alert-store';
import { useToastStore } from '../../../ui/toast/toast-store';
import CollaborationGroupManageScreen from './collaboration-group-manage-screen';

vi.setConfig({ testTimeout: 30_000 });

afterEach(() => {
  cleanup();
  useAlertDialogStore.getState().reset();
  useToastStore.getState().reset();
});

const MIRA = '100001';
const person = (userNo: string, nickname: string, owner = false) => ({
  userNo,
  nickname,
  avatar: null,
  personNo: `p${userNo}`,
  generation: 1,
  joinedAt: null,
  owner,
});
const group = (fields: Record<string, unknown> = {}) => ({
  groupNo: 'cg7001',
  state: 'ACTIVE',
  title: 'Hikers',
  theme: 'Hiking',
  plan: null,
  agentName: 'Octo',
  spaceNo: '2001',
  conversationId: 'conv-cg',
  ownerUserNo: MIRA,
  members: [person(MIRA, 'Mira', true), person('100002', 'Theo'), person('100003', 'Kai')],
  memberLimit: 4,
  revision: 3,
  runtimeGeneration: 1,
  aiAvailability: 'READY',
  ...fields,
});

const island = (membershipGeneration = 1): IslandSummary =>
  spaceCardAsGroup(
    makeCard('2001', {
      myPerson: { personNo: 'p100001', userNo: MIRA, nickname: 'Mira', claimed: true },
      group: { conversationId: 'conv-cg', unreadCount: 0 },
      collaborationGroup: {
        groupNo: 'cg7001',
        theme: 'Hiking',
        ownerUserNo: MIRA,
        revision: 3,
        membershipGeneration,
        aiAvailability: 'READY',
      },
    } as Parameters<typeof makeCard>[1]),
  )!;

/** The page over an island whose membership can move on, as the list's next sync would bring it. */
function Page() {
  const [generation, setGeneration] = useState(1);
  return (
    <>
      <button type="button" onClick={() => setGeneration((n) => n + 1)}>
        membership moves on
      </button>
      <CollaborationGroupManageScreen
        island={island(generation)}
        rows={{ profile: <p>profile rows</p>, notifications: null, history: null }}
      />
    </>
  );
}

async function open(options: { me?: string; answer?: (request: TestRequest) => FakeReply | undefined } = {}) {
  const me = options.me ?? MIRA;
  const requests: TestRequest[] = [];
  const { services } = createTestComposition({
    storage: {
      'brivane.auth.session.v2': JSON.stringify({
        userNo: me,
        accessToken: makeToken(me),
        refreshToken: null,
        spaces: [],
      }),
    },
    route: (request) => {
      requests.push(request);
      const custom = options.answer?.(request);
      if (custom) return custom;
      if (request.path === '/api/groups/availability')
        return ok({ enabled: true, admissionEnabled: true, aiAvailability: 'READY' });
      if (request.path === '/api/groups/cg7001') return ok(group(me === MIRA ? {} : { ownerUserNo: MIRA }));
      return ok(null);
    },
  });
  await services.core.auth.bootstrap();
  const page = <Page />;
  const router = createMemoryRouter(
    [
      { path: '/', element: <p>home</p> },
      { path: '/group/:conversationId', element: page },
    ],
    { initialEntries: ['/group/conv-cg'] },
  );
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  await screen.findByTestId('group-members');
  return { requests, router };
}

const pressAlert = async (text: string) => {
  const button = useAlertDialogStore.getState().request?.buttons.find((b) => b.text === text);
  expect(button).toBeDefined();
  await act(async () => button!.onPress?.());
};
const removeButtons = () =>
  screen.queryAllByRole('button', { name: /^Remove / }).map((button) => button.getAttribute('aria-label'));

describe('CollaborationGroupManageScreen', () => {
  it.each([
    ['the owner can take out everyone else', MIRA, ['Remove Theo', 'Remove Kai']],
    ['a member can take out nobody', '100002', []],
  ])('%s', async (_name, me, expected) => {
    await open({ me });
    expect(removeButtons()).toEqual(expected);
    expect(screen.getByText('profile rows')).toBeTruthy();
  });

  it('removes a member after the confirmation and shows the group as it is then', async () => {
    let removed = false;
    const { requests } = await open({
      answer: (request) => {
        if (request.method === 'DELETE') {
          removed = true;
          return ok(null);
        }
        if (request.path === '/api/groups/cg7001' && removed)
          return ok(group({ members: [person(MIRA, 'Mira', true), person('100003', 'Kai')], revision: 4 }));
        return undefined;
      },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Remove Theo' }));
    expect(requests.some((r) => r.method === 'DELETE')).toBe(false);
    expect(useAlertDialogStore.getState().request?.title).toBe('Remove Theo from the group?');
    await pressAlert('Remove');
    await waitFor(() => expect(removeButtons()).toEqual(['Remove Kai']));
    expect(requests.find((r) => r.method === 'DELETE')?.path).toBe('/api/groups/cg7001/members/100002');
  });

  it('toasts a refused removal and keeps the member', async () => {
    await open({
      answer: (request) =>
        request.method === 'DELETE'
          ? { status: 403, body: { code: 403, message: 'only the group owner can do that' } }
          : undefined,
    });
    fireEvent.click(screen.getByRole('button', { name: 'Remove Theo' }));
    await pressAlert('Remove');
    await waitFor(() => expect(useToastStore.getState().toast?.message).toBe('only the group owner can do that'));
    expect(removeButtons()).toContain('Remove Theo');
  });

  it('leaves through the own membership and returns to the list', async () => {
    const { requests, router } = await open();
    fireEvent.click(screen.getByRole('button', { name: 'Leave group' }));
    await pressAlert('Leave group');
    await waitFor(() => expect(router.state.location.pathname).toBe('/'));
    expect(requests.find((r) => r.method === 'DELETE')?.path).toBe('/api/groups/cg7001/members/me');
    expect(requests.some((r) => r.path === '/api/spaces')).toBe(true);
  });

  it.each([
    ['room and admission', {}, { admissionEnabled: true }, true, false],
    ['a full group', { memberLimit: 3 }, { admissionEnabled: true }, false, false],
    ['admission off', {}, { admissionEnabled: false }, false, false],
    ['an octopus not ready yet', { aiAvailability: 'PENDING_INTEGRATION' }, { admissionEnabled: true }, true, true],
  ])('with %s', async (_name, fields, availability, addCell, pending) => {
    await open({
      answer: (request) => {
        if (request.path === '/api/groups/availability')
          return ok({ enabled: true, aiAvailability: 'READY', ...availability });
        if (request.path === '/api/groups/cg7001') return ok(group(fields));
        return undefined;
      },
    });
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Remove Theo' })).not.toBeNull());
    expect(screen.queryByRole('button', { name: 'Add friends' }) !== null).toBe(addCell);
    expect(screen.queryByTestId('group-ai-pending') !== null).toBe(pending);
  });

  it('reads the group again when the island says its membership moved on', async () => {
    const { requests } = await open();
    const reads = () => requests.filter((r) => r.path === '/api/groups/cg7001').length;
    await waitFor(() => expect(reads()).toBe(1));
    fireEvent.click(screen.getByRole('button', { name: 'membership moves on' }));
    await waitFor(() => expect(reads()).toBe(2));
  });

  it('toasts a group that cannot be read', async () => {
    const requests: TestRequest[] = [];
    const { services } = createTestComposition({
      storage: {
        'brivane.auth.session.v2': JSON.stringify({
          userNo: MIRA,
          accessToken: makeToken(MIRA),
          refreshToken: null,
          spaces: [],
        }),
      },
      route: (request) => {
        requests.push(request);
        return request.path === '/api/groups/cg7001'
          ? { status: 404, body: { code: 404, message: 'no such group' } }
          : ok({ enabled: true, admissionEnabled: true, aiAvailability: 'READY' });
      },
    });
    await services.core.auth.bootstrap();
    const router = createMemoryRouter(
      [{ path: '/', element: <CollaborationGroupManageScreen island={island()} rows={{} as never} /> }],
      { initialEntries: ['/'] },
    );
    render(
      <TestProvider services={services}>
        <RouterProvider router={router} />
      </TestProvider>,
    );
    await waitFor(() => expect(useToastStore.getState().toast?.message).toBe('no such group'));
  });
});
