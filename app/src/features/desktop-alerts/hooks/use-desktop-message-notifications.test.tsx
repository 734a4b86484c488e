import type { IslandSummary } from '@lurq/core';
import { makeToken, ok, type FakeReply } from '@lurq/core/testing';
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter, RouterProvider, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTestComposition, TestProvider, type TestRequest } from '../../../app/feature-api/test-root';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../test-support/fake-bridge';
import { useDesktopMessageNotifications } from './use-desktop-message-notifications';

const USER = '100001';

function makeIsland(overrides: Partial<IslandSummary> = {}): IslandSummary {
  return {
    spaceNo: '1002',
    collaborationGroup: null,
    conversationId: 'conv/1002',
    displayName: 'Book club',
    unreadCount: 0,
    lastMessagePreview: null,
    lastMessageAt: '2026-12-16T10:00:00Z',
    lastMessageSeq: 1,
    createdAt: null,
    status: 'ACTIVE',
    members: [],
    agentReplyMode: null,
    pendingPartnerAvatar: null,
    directAi: null,
    archived: false,
    firstMeetStrategyArm: null,
    ...overrides,
  };
}

function Probe() {
  useDesktopMessageNotifications();
  return <p data-testid="path">{useLocation().pathname}</p>;
}

let bridge: FakeBridge;
beforeEach(() => {
  bridge = installFakeBridge({ 'notification:is_permission_granted': () => true });
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockResolvedValue(undefined);
  // the test page draws no badge
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  removeFakeBridge();
});

async function mount(options: { inShell?: boolean } = {}) {
  const route = ({ path }: TestRequest): FakeReply =>
    path === '/api/me/private-mode'
      ? ok({
          userNo: USER,
          socialHidden: false,
          oysterDisabled: false,
          numberSearchDisabled: false,
          hideMessageDetails: false,
          version: 3,
          dockTabVisible: false,
        })
      : ok(null);
  const session = JSON.stringify({ userNo: USER, accessToken: makeToken(USER), refreshToken: null, spaces: [] });
  const { services } = createTestComposition({
    route,
    storage: { 'brivane.auth.session.v2': session },
    shell: { isDesktopShell: () => options.inShell ?? true },
  });
  await services.core.auth.bootstrap();
  const router = createMemoryRouter([{ path: '*', element: <Probe /> }], { initialEntries: ['/'] });
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  await act(async () => undefined);
  const conversations = services.stores.conversations;
  const show = (islands: IslandSummary[]) =>
    act(async () => {
      conversations.setState({ status: 'ready', groups: islands });
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
  return { services, show };
}

const previews = () =>
  bridge.of('set_tray_preview').map((args) => (args.payload as { items: { title: string; preview: string }[] }).items);

describe('useDesktopMessageNotifications over the app stores', () => {
  it('follows the conversation store and private mode, toasts a new message and opens what the shell asks for', async () => {
    vi.spyOn(document, 'hasFocus').mockReturnValue(false);
    const { services, show } = await mount();
    // the shell's answer to the capability probe decides the path before anything is sent
    await waitFor(() => expect(bridge.of('get_tray_preview')).toHaveLength(1));

    // private mode not read yet: the preview shows no names
    await show([makeIsland({ unreadCount: 1, lastMessagePreview: '[image]' })]);
    expect(previews()).toEqual([[expect.objectContaining({ title: 'Lurq', preview: 'You have a new message' })]]);
    await act(() => services.stores.privateMode.getState().refresh());
    await waitFor(() => expect(previews().at(-1)).toEqual([expect.objectContaining({ title: 'Book club' })]));
    expect(previews().at(-1)?.[0]?.preview).toBe('[Photo]');
    expect(bridge.of('show_desktop_toast')).toHaveLength(0);

    await show([makeIsland({ unreadCount: 2, lastMessagePreview: 'are you around?' })]);
    await waitFor(() =>
      expect(bridge.of('show_desktop_toast')).toEqual([
        { title: 'Book club', body: 'are you around?', conversationId: 'conv/1002', conversationType: 'GROUP' },
      ]),
    );
    expect(bridge.of('set_tray_alert')).toEqual([{ alert: true }]);

    act(() => bridge.emit('tray://open-conversation', { conversationId: 'conv/1002', conversationType: 'GROUP' }));
    await waitFor(() => expect(screen.getByTestId('path').textContent).toBe('/chat/group/conv%2F1002'));
    act(() => void window.dispatchEvent(new Event('focus')));
    await waitFor(() => expect(bridge.of('set_tray_alert').at(-1)).toEqual({ alert: false }));
  });

  it('does nothing outside the desktop shell', async () => {
    const { show } = await mount({ inShell: false });
    await show([makeIsland({ unreadCount: 1 })]);
    await show([makeIsland({ unreadCount: 2 })]);
    expect(bridge.calls).toEqual([]);
  });
});
