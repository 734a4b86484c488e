import { makeToken, ok, type FakeReply } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { createTestComposition, TestProvider } from '../../../app/feature-api/test-composition';
import { defineFeature, type FeatureManifest } from '../../../app/feature-api/feature-manifest';
import { conversationsFeature } from '../feature';
import ConversationListScreen from './conversation-list-screen';

const person = (personNo: string, nickname: string) => ({ personNo, nickname, claimed: true });

const card = (spaceNo: string, title: string, lastMessageAt: string, unreadCount: number) => ({
  spaceNo,
  status: 'MATCHED',
  myPerson: person(`${spaceNo}-me`, 'Mira'),
  partners: [person(`${spaceNo}-p`, 'Theo')],
  agent: { name: 'Rira' },
  group: {
    conversationId: `g-${spaceNo}`,
    title,
    unreadCount,
    lastMessageAt,
    lastMessagePreview: `news of ${title}`,
  },
  directAi: { conversationId: `d-${spaceNo}`, unreadCount: 0 },
});

const CARDS = [card('1', 'Garden', '2026-03-01T10:00:00Z', 0), card('2', 'Book club', '2026-03-02T10:00:00Z', 3)];

function backend(pins: { revision: number; pinned: Record<string, number> } | 404) {
  return ({ path }: { path: string }): FakeReply => {
    if (path === '/api/spaces') return ok(CARDS);
    if (path === '/api/me/island-pins') return pins === 404 ? { status: 404, body: '' } : ok(pins);
    if (path === '/api/groups/availability')
      return ok({ enabled: false, admissionEnabled: true, aiAvailability: 'READY' });
    return ok(null);
  };
}

// A chat feature of the test's own: a page per kind and the chat of the split pane.
const chatStandIn = defineFeature({
  name: 'chat',
  routes: {
    'chat/group/[conversationId]': { screen: () => Promise.resolve({ default: () => null }) },
    'chat/dm/[conversationId]': { screen: () => Promise.resolve({ default: () => null }) },
  },
  entries: { splitPaneChat: () => null },
});

async function mount(options: { width: number; features?: FeatureManifest[]; pins?: Parameters<typeof backend>[0] }) {
  Object.assign(window, { innerWidth: options.width, innerHeight: 800 });
  const session = JSON.stringify({ userNo: 'u1', accessToken: makeToken('u1'), refreshToken: null, spaces: [] });
  const { services, calls } = createTestComposition({
    route: backend(options.pins ?? { revision: 0, pinned: {} }),
    storage: { 'brivane.auth.session.v2': session },
    features: options.features ?? [conversationsFeature, chatStandIn],
  });
  await services.core.auth.bootstrap();
  const router = createMemoryRouter([
    { path: '/', element: <ConversationListScreen /> },
    { path: '/chat/:kind/:id', element: <p>chat page</p> },
  ]);
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  await screen.findByRole('region', { name: 'Book club' }, { timeout: 10_000 });
  return { services, router, calls };
}

const titles = () => screen.getAllByRole('region').map((section) => section.getAttribute('aria-label'));
const groupRow = (spaceNo: string) =>
  document.querySelector<HTMLElement>(`[data-conversation-id="g-${spaceNo}"]`) ?? new HTMLElement();

afterEach(() => cleanup());

// a whole composition renders here; a busy machine needs time for it
describe('the conversation list', { timeout: 20_000 }, () => {
  it('puts the newest island first, a pinned one above it, and shows the unread count', async () => {
    await mount({ width: 1280, pins: { revision: 4, pinned: { 'g-1': 4 } } });
    await waitFor(() => expect(titles()).toEqual(['Garden', 'Book club']));
    expect(screen.getByText('Pinned')).toBeTruthy();
    expect(groupRow('2').textContent).toContain('3');
  });

  it('lifts an island to the top at once when I send to it, before the server list says so', async () => {
    const { services } = await mount({ width: 1280 });
    await waitFor(() => expect(titles()).toEqual(['Book club', 'Garden']));
    act(() => void services.core.messaging.send.send('g-1', 'hello garden'));
    await waitFor(() => expect(titles()).toEqual(['Garden', 'Book club']));
  });

  it('keeps pins on this device when the server has no pins API', async () => {
    const { services, calls } = await mount({ width: 1280, pins: 404 });
    await waitFor(() => expect(services.stores.islandPins.getState().mode).toBe('legacy'));
    fireEvent.contextMenu(groupRow('1'));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Pin' }));
    await waitFor(() => expect(titles()).toEqual(['Garden', 'Book club']));
    expect(calls.some((call) => call.method === 'PUT')).toBe(false);
  });

  it('opens a row in the split pane when the window is wide, marking it read', async () => {
    const { services, router } = await mount({ width: 1280 });
    act(() => groupRow('2').click());
    expect(services.stores.splitPane.getState()).toMatchObject({ conversationId: 'g-2', kind: 'group' });
    expect(groupRow('2').getAttribute('aria-current')).toBe('true');
    expect(groupRow('2').textContent).not.toContain('3');
    expect(router.state.location.pathname).toBe('/');
  });

  it('opens a row as a page when the window is narrow', async () => {
    const { router } = await mount({ width: 600 });
    act(() => groupRow('2').click());
    await waitFor(() => expect(router.state.location.pathname).toBe('/chat/group/g-2'));
  });

  it('opens nothing and keeps the row unread while no feature offers the chat', async () => {
    const { services, router } = await mount({ width: 600, features: [conversationsFeature] });
    act(() => groupRow('2').click());
    expect(router.state.location.pathname).toBe('/');
    expect(services.stores.conversations.getState().groups.find((g) => g.spaceNo === '2')?.unreadCount).toBe(3);
  });
});
