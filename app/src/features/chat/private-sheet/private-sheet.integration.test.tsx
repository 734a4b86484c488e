import { control, STAND_IN_API } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { createBrowserRouter, RouterProvider, useParams } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStandInComposition, TestProvider, type RecordedRequest } from '../../../app/feature-api/testing';
import { useToastStore } from '../../../ui/toast/toast-store';
import { ChatScreen } from '../components/chat-screen';
import { chatFeature } from '../feature';

vi.setConfig({ testTimeout: 30_000 });

const MIRA = '100001';
const THEO = '100002';
const BOOK_CLUB = 'conv-group-1002';
const MIRAS_PRIVATE = 'conv-ai-1002-100001';
const DIRECT_AI = '/api/spaces/1002/direct-ai';
// an island of another region: its private chat is always asked for
const CROSS_REGION = 'conv-group-1004';
const CROSS_REGION_DIRECT_AI = '/api/spaces/1004/direct-ai';

async function openGroupChat(conversationId = BOOK_CLUB) {
  await control('POST', '/launch/settings', { userNo: MIRA, settings: { quickBar: { customize: { enabled: true } } } });
  await control('POST', '/quick-bar/external', { userNo: MIRA, pinned: ['private'] });
  const { services, requests } = await createStandInComposition([chatFeature], 'mira@lurq.test');
  await services.core.launch.getState().refreshSettings();
  await services.core.messaging.islands.getState().refreshGroups();
  window.history.replaceState(null, '', `/chat/${conversationId}`);
  // one screen that changes conversation, as the split pane's does
  const router = createBrowserRouter([{ path: '/chat/:id', element: <PaneChat /> }]);
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
  await waitFor(() => expect(readsOf(requests, conversationId)).toHaveLength(1), { timeout: 10_000 });
  return { services, requests, router };
}

function PaneChat() {
  return <ChatScreen conversationId={useParams().id ?? ''} kind="group" embedded />;
}

/** The read receipts the page sent for a conversation, by the sequence they read up to. */
function readsOf(requests: readonly RecordedRequest[], conversationId: string): number[] {
  return requests
    .filter((r) => r.method === 'POST' && r.path === `/api/im/conversations/${conversationId}/read`)
    .map((r) => (r.body as { readSeq: number }).readSeq);
}

const sheet = () => screen.queryByTestId('private-chat-sheet');
const openSheet = async () => {
  fireEvent.click(await screen.findByTestId('quick-bar-private', undefined, { timeout: 10_000 }));
  return within(await screen.findByTestId('private-chat-sheet', undefined, { timeout: 10_000 }));
};

describe.skipIf(!STAND_IN_API)('the private chat in a sheet over a group chat, against the backend stand-in', () => {
  beforeEach(async () => {
    // the page's own document has no layout: the list's scrolling goes nowhere
    Element.prototype.scrollTo = () => undefined;
    await control('POST', '/reset');
  });
  afterEach(async () => {
    cleanup();
    useToastStore.getState().reset();
    await control('DELETE', '/faults');
  });

  it('keeps the group unread while the sheet is open, and reads it when the sheet closes', async () => {
    // the octopus keeps quiet in the group, so Theo's message stays the newest
    await control('POST', '/im/agent', { spaceNo: '1002', mode: 'off' });
    const { services, requests } = await openGroupChat();
    const inSheet = await openSheet();
    expect(inSheet.getByTestId('chat-screen').getAttribute('data-conversation-id')).toBe(MIRAS_PRIVATE);
    expect(inSheet.getByTestId('chat-title').textContent).toMatch(/ · Private$/);
    expect(inSheet.getByText('From Book club')).toBeTruthy();
    // the island knew its private chat: nothing had to be asked for
    expect(requests.filter((r) => r.path === DIRECT_AI)).toHaveLength(0);

    const sent = (await control('POST', '/im/send', {
      userNo: THEO,
      conversationId: BOOK_CLUB,
      text: 'read this later',
    })) as { conversationSeq: number };
    // the group chat keeps pulling what arrives under the sheet; it just does not say it read it
    const cached = () => services.core.messaging.cache.getState().byConversation[BOOK_CLUB];
    await waitFor(() => expect(JSON.stringify(cached())).toContain('read this later'), { timeout: 10_000 });
    expect(readsOf(requests, BOOK_CLUB)).toHaveLength(1);

    fireEvent.click(inSheet.getByRole('button', { name: 'Close' }));
    await waitFor(() => expect(readsOf(requests, BOOK_CLUB).at(-1)).toBe(sent.conversationSeq));
    await waitFor(() => expect(sheet()).toBeNull());
  });

  it('asks the server for the private chat of a cross-region island, and closes the sheet when the island takes it away', async () => {
    const { services, requests } = await openGroupChat(CROSS_REGION);
    const inSheet = await openSheet();
    expect(inSheet.getByTestId('chat-screen').getAttribute('data-conversation-id')).toBe('conv-ai-1004-100001');
    expect(requests.filter((r) => r.path === CROSS_REGION_DIRECT_AI)).toHaveLength(1);

    await control('POST', '/spaces/cross-region', {
      spaceNo: '1004',
      remote: true,
      reachable: true,
      consentRequired: false,
      capabilitiesVersion: 9,
      capabilities: ['group_chat', 'text'],
    });
    await act(() => services.core.messaging.islands.getState().refreshGroups());
    await waitFor(() => expect(sheet()).toBeNull(), { timeout: 5_000 });
    expect(screen.queryByTestId('quick-bar-private')).toBeNull();
  });

  it('closes when the pane enters another conversation, and stays closed on the way back', async () => {
    const { router } = await openGroupChat();
    await openSheet();
    await act(() => router.navigate('/chat/conv-group-1001'));
    await waitFor(() => expect(sheet()).toBeNull());
    await act(() => router.navigate(`/chat/${BOOK_CLUB}`));
    await screen.findByTestId('quick-bar-private', undefined, { timeout: 10_000 });
    expect(sheet()).toBeNull();
  });

  it('says the private chat could not be opened when the server refuses it', async () => {
    await control('POST', '/faults', { path: CROSS_REGION_DIRECT_AI, status: 500, code: 500, message: 'down' });
    await openGroupChat(CROSS_REGION);
    fireEvent.click(await screen.findByTestId('quick-bar-private', undefined, { timeout: 10_000 }));
    await waitFor(() =>
      expect(useToastStore.getState().toast?.message).toBe("Couldn't open the private chat. Please try again."),
    );
    expect(sheet()).toBeNull();
  });
});
