import { makeIsland, makeToken, ok } from '@lurq/core/testing';
import type { IslandSummary } from '@lurq/core';
import type { ImMessage } from '@lurq/schemas';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../../../ui/toast/toast-store';
import { createTestComposition, TestProvider } from '../../../app/feature-api/test-composition';
import { ChatComposer } from './chat-composer';

const theoMessage: ImMessage = {
  messageId: 'm7',
  conversationId: 'c1',
  conversationSeq: 7,
  messageType: 'TEXT',
  senderParticipantId: 'p-theo',
  displayPayload: { text: 'are you around?' },
};

async function setup(kind: 'group' | 'dm' | null = 'group', islands: IslandSummary[] = [], aiName?: string) {
  const session = JSON.stringify({ userNo: 'u1', accessToken: makeToken('u1'), refreshToken: null, spaces: [] });
  const { services } = createTestComposition({
    route: () => ok(null),
    storage: { 'brivane.auth.session.v2': session },
  });
  await services.core.auth.bootstrap();
  const messaging = services.core.messaging;
  // an island list without this chat: no capability is taken away
  messaging.islands.setState({ groups: islands });
  messaging.cache.getState().seedParticipants(
    'c1',
    [
      { participantId: 'p-me', participantType: 'USER', displayName: 'Mira' },
      { participantId: 'p-theo', participantType: 'USER', displayName: 'Theo' },
      { participantId: 'p-ai', participantType: 'AI_AGENT', displayName: 'Octo' },
    ],
    'p-me',
  );
  const tree = (focused: boolean) => (
    <TestProvider services={services}>
      <ChatComposer conversationId="c1" {...(kind ? { kind } : {})} {...(aiName ? { aiName } : {})} focused={focused} />
    </TestProvider>
  );
  const { rerender } = render(tree(true));
  const setFocused = (focused: boolean) => rerender(tree(focused));
  const editor = screen.getByRole('textbox');
  const pending = () => messaging.pending.getState().byConversation.c1 ?? [];
  return { messaging, editor, pending, setFocused };
}

/** Types at the end as the browser would: the text lands in the field, then "input" fires. */
function type(editor: HTMLElement, text: string) {
  editor.focus();
  editor.append(text);
  const range = document.createRange();
  range.selectNodeContents(editor);
  range.collapse(false);
  document.getSelection()!.removeAllRanges();
  document.getSelection()!.addRange(range);
  fireEvent.input(editor);
}

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

/** A web view whose devices are `kinds`, and whose camera answers `open`. */
function stubDevices(kinds: MediaDeviceKind[], open: () => Promise<MediaStream>) {
  vi.stubGlobal('navigator', {
    ...navigator,
    mediaDevices: {
      enumerateDevices: async () => kinds.map((kind) => ({ kind })),
      getUserMedia: open,
      addEventListener: () => undefined,
      removeEventListener: () => undefined,
    },
  });
}

const panelActions = () => screen.queryAllByRole('menuitem').map((item) => item.textContent);

// The first render of the whole composer loads much of the app; a machine busy with other suites needs longer.
describe('the chat composer', { timeout: 20_000 }, () => {
  it('sends on Enter, shows the message at once and clears text and draft', async () => {
    const { editor, pending, messaging } = await setup();
    type(editor, 'hello there');
    expect(messaging.drafts.getState().getChatDraft('c1')).toBe('hello there');
    await act(async () => {
      fireEvent.keyDown(editor, { key: 'Enter' });
    });
    expect(pending().map((item) => (item.kind === 'text' ? item.text : item.kind))).toEqual(['hello there']);
    expect(editor.textContent).toBe('');
    expect(messaging.drafts.getState().getChatDraft('c1')).toBe('');
  });

  it.each([
    ['Shift+Enter', { key: 'Enter', shiftKey: true }, 'one\n'],
    ['Enter while an input method composes', { key: 'Enter', isComposing: true }, 'one'],
    ['Enter with key code 229', { key: 'Enter', keyCode: 229 }, 'one'],
  ])('does not send on %s', async (_name, key, shown) => {
    const { editor, pending } = await setup();
    type(editor, 'one');
    await act(async () => {
      fireEvent.keyDown(editor, key);
    });
    expect(pending()).toEqual([]);
    expect(editor.textContent).toBe(shown);
  });

  it('puts "@Theo " before the text for a quote and takes only that away when the quote closes', async () => {
    const { editor, messaging } = await setup();
    type(editor, 'see you');
    act(() => messaging.composerQuotes.getState().quoteMessage('c1', theoMessage));
    expect(editor.textContent).toBe('@Theo see you');
    expect(screen.getByText('are you around?')).toBeTruthy();
    act(() => screen.getByRole('button', { name: 'Cancel quote' }).click());
    expect(editor.textContent).toBe('see you');
    expect(messaging.composerQuotes.getState().byConversation.c1).toBeUndefined();
  });

  it('answers with the quote and clears it after the send', async () => {
    const { editor, messaging, pending } = await setup('dm');
    act(() => messaging.composerQuotes.getState().quoteMessage('c1', theoMessage));
    expect(editor.textContent).toBe('');
    type(editor, 'yes');
    await act(async () => {
      fireEvent.keyDown(editor, { key: 'Enter' });
    });
    expect(pending()[0]).toMatchObject({ kind: 'text', text: 'yes', quotedMessageId: 'm7' });
    expect(messaging.composerQuotes.getState().byConversation.c1).toBeUndefined();
  });

  it('opens the member picker on "@" and puts the chosen name in', async () => {
    const { editor } = await setup();
    type(editor, 'hi ');
    type(editor, '@');
    act(() => screen.getByRole('option', { name: /Theo/ }).click());
    expect(editor.textContent).toBe('hi @Theo ');
  });

  it('takes a prefill into the text and sends a send request once, as the user', async () => {
    const { editor, messaging, pending } = await setup();
    type(editor, 'first');
    act(() => messaging.prefillIntent.getState().request('c1', 'from a reminder'));
    expect(editor.textContent).toBe('first\nfrom a reminder');
    act(() => messaging.prefillIntent.getState().request('c2', 'not ours'));
    expect(messaging.prefillIntent.getState().intent?.conversationId).toBe('c2');
    await act(async () => messaging.sendIntent.getState().requestSend('c1', ' good morning '));
    expect(pending().map((item) => (item.kind === 'text' ? item.text : item.kind))).toEqual(['good morning']);
    expect(messaging.sendIntent.getState().intent).toBeNull();
  });

  it.each([
    ['names a group agent that waits to be named', 'group', 'MENTION_ONLY', '@Octo good morning'],
    ['leaves the text alone for a free group agent', 'group', 'FREE', 'good morning'],
    ['leaves the text alone in a private chat', 'dm', 'MENTION_ONLY', 'good morning'],
  ] as const)('%s in a text sent for the person', async (_name, kind, mode, sent) => {
    const { messaging, pending } = await setup(kind, [], 'Octo');
    messaging.conversations.setState({ groups: [makeIsland({ conversationId: 'c1', agentReplyMode: mode })] });
    await act(async () => messaging.sendIntent.getState().requestSend('c1', 'good morning'));
    expect(pending().map((item) => (item.kind === 'text' ? item.text : item.kind))).toEqual([sent]);
  });

  it('takes over a text put into the draft from outside', async () => {
    const { editor, messaging } = await setup();
    type(editor, 'typed');
    act(() => messaging.drafts.getState().appendToDraft('c1', '@Octo ', 'space'));
    expect(editor.textContent).toBe('typed @Octo ');
  });

  it.each([
    ['a camera', ['videoinput', 'audioinput'] as MediaDeviceKind[], ['Photos', 'Camera']],
    ['no camera', ['audioinput'] as MediaDeviceKind[], ['Photos']],
  ])('offers the camera only when the web view reports one (%s)', async (_name, kinds, shown) => {
    stubDevices(kinds, () => Promise.reject(new Error('unused')));
    await setup();
    await act(async () => screen.getByRole('button', { name: 'More' }).click());
    expect(panelActions()).toEqual(shown);
  });

  it.each([
    ['a refused permission', 'NotAllowedError', "Lurq isn't allowed to use the camera"],
    ['a camera that fails', 'NotReadableError', "Couldn't open the camera"],
  ])('tells about %s and closes the camera', async (_name, error, toast) => {
    stubDevices(['videoinput'], () => Promise.reject(new DOMException('no', error)));
    await setup();
    await act(async () => screen.getByRole('button', { name: 'More' }).click());
    await act(async () => screen.getByRole('menuitem', { name: 'Camera' }).click());
    expect(useToastStore.getState().toast?.message).toBe(toast);
    // the sheet slides away first
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Take photo' })).toBeNull(), { timeout: 10_000 });
  });

  it('adds the chosen photos, but not a choice that comes back after the chat lost focus', async () => {
    const { setFocused } = await setup();
    const input = screen.getByTestId('composer-media-input') as HTMLInputElement;
    const openChooser = async () => {
      await act(async () => screen.getByRole('button', { name: 'More' }).click());
      await act(async () => screen.getByRole('menuitem', { name: 'Photos' }).click());
    };
    const answer = (names: string[]) =>
      act(async () => {
        const files = names.map((name) => new File([new Uint8Array(8)], name, { type: 'image/png' }));
        fireEvent.change(input, { target: { files } });
      });
    await openChooser();
    await answer(['a.png', 'b.png']);
    expect(screen.getAllByRole('listitem')).toHaveLength(2);
    expect(input.accept).toBe('image/*,video/*');
    await openChooser();
    act(() => setFocused(false));
    await answer(['c.png']);
    act(() => setFocused(true));
    expect(screen.getAllByRole('listitem')).toHaveLength(2);
  });

  it('pastes image files as media and markup only as its text', async () => {
    vi.stubGlobal('createImageBitmap', async () => ({ width: 640, height: 480, close: () => undefined }));
    const { editor } = await setup();
    const clipboard = (data: Record<string, string>, files: File[] = []) => ({
      clipboardData: { files, getData: (type: string) => data[type] ?? '' },
    });
    const hostile = '<b>bold</b><img src="x" onerror="window.__pasted = 1">';
    await act(async () => {
      editor.focus();
      fireEvent.paste(editor, clipboard({ 'text/html': hostile, 'text/plain': 'bold' }));
    });
    expect(editor.textContent).toBe('bold');
    expect(editor.querySelector('b, img[src="x"]')).toBeNull();
    const shot = new File([new Uint8Array(8)], '', { type: 'image/png' });
    await act(async () => {
      fireEvent.paste(editor, clipboard({ 'text/plain': 'ignored' }, [shot, shot]));
    });
    expect(screen.getAllByRole('listitem')).toHaveLength(2);
    expect(editor.textContent).toBe('bold');
  });

  it("treats an island's private AI chat as a direct chat: its own placeholder and no member picker", async () => {
    const island: IslandSummary = {
      spaceNo: '1001',
      collaborationGroup: null,
      conversationId: 'g1',
      displayName: 'Book club',
      unreadCount: 0,
      lastMessagePreview: null,
      lastMessageAt: null,
      lastMessageSeq: null,
      createdAt: null,
      status: null,
      members: [],
      agentReplyMode: null,
      pendingPartnerAvatar: null,
      directAi: {
        conversationId: 'c1',
        unreadCount: 0,
        lastMessagePreview: null,
        lastMessageAt: null,
        lastMessageSeq: null,
      },
      archived: null,
      firstMeetStrategyArm: null,
    };
    const { editor } = await setup(null, [island]);
    expect(editor.getAttribute('aria-label') ?? editor.dataset.placeholder).toBe('Message Octopus privately');
    type(editor, '@');
    expect(screen.queryByRole('option', { name: /Theo/ })).toBeNull();
  });
});
