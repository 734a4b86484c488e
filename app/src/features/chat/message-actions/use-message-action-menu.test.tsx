import { t, type RecallResult } from '@lurq/core';
import { ok } from '@lurq/core/testing';
import type { ImMessage } from '@lurq/schemas';
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useAlertDialogStore } from '../../../ui/alert/alert-store';
import { hasEscClaim } from '../../../ui/esc/esc-claims';
import { ME, textMessage, WithMessages } from '../test-support/chat-messages';
import { deferred, renderWithServices, toastText } from '../test-support/chat-test-kit';
import { useMessageActionMenu, type MessageActionMenuOptions } from './use-message-action-menu';

afterEach(() => {
  cleanup();
  useAlertDialogStore.getState().reset();
});

type Overrides = Partial<MessageActionMenuOptions>;

function Chat({ messages, overrides }: { messages: readonly ImMessage[]; overrides: Overrides }) {
  const menu = useMessageActionMenu({
    messages,
    myParticipantId: ME,
    can: () => true,
    crossRegion: false,
    recall: async () => 'ok',
    deleteForMe: async () => 'ok',
    onQuote: () => undefined,
    ...overrides,
  });
  return (
    <div>
      {messages.map((m) => (
        <p key={m.messageId} data-testid={m.messageId} onContextMenu={(event) => menu.openFor(event, m)}>
          {String(m.displayPayload?.text ?? '')}
        </p>
      ))}
      {menu.element}
    </div>
  );
}

const ago = (ms: number) => new Date(Date.now() - ms).toISOString();

function openChat(messages: ImMessage[], overrides: Overrides = {}, route?: Parameters<typeof renderWithServices>[1]) {
  const view = renderWithServices(
    <WithMessages>{(shown) => <Chat messages={shown} overrides={overrides} />}</WithMessages>,
    route,
  );
  act(() => view.services.core.messaging.cache.getState().mergeDelta('c1', messages));
  return view;
}

const rightClick = (id: string) => fireEvent.contextMenu(screen.getByTestId(id));
const actionLabels = () => [...document.querySelectorAll('[data-action]')].map((b) => b.textContent);
const menuOpen = () => document.querySelector('[data-message-menu]') !== null;

describe('which actions a message offers', () => {
  it.each([
    ['my text 100 s old', { senderParticipantId: ME, serverReceivedAt: ago(100_000) }, true],
    ['my text 121 s old', { senderParticipantId: ME, serverReceivedAt: ago(121_000) }, false],
    ['someone else’s text', { serverReceivedAt: ago(10_000) }, false],
  ])('%s', async (_name, extra, unsend) => {
    openChat([textMessage(1, 'hello', extra)]);
    rightClick('m1');
    const expected = ['Copy', 'Select text', 'Quote', ...(unsend ? ['Unsend'] : []), 'Delete'];
    expect(actionLabels()).toEqual(expected);
    await waitFor(() => expect(document.querySelectorAll('[data-reaction-choice]')).toHaveLength(2));
  });

  it('leaves out quote without a composer and offers only delete on a system row', () => {
    openChat([textMessage(1, 'hello'), textMessage(2, '', { messageType: 'SYSTEM_EVENT' })], { onQuote: undefined });
    rightClick('m1');
    expect(actionLabels()).toEqual(['Copy', 'Select text', 'Delete']);
    fireEvent.keyDown(document, { key: 'Escape' });
    rightClick('m2');
    expect(actionLabels()).toEqual(['Delete']);
    expect(document.querySelector('[data-reaction-choice]')).toBeNull();
  });
});

describe('what the actions do', () => {
  it('copies tokens as lower-case labels and says "Copied" only once the write resolved', async () => {
    const write = deferred<void>();
    const writeClipboard = vi.fn(() => write.promise);
    openChat([textMessage(1, 'hi [smile] there')], { writeClipboard });
    rightClick('m1');
    await waitFor(() => expect(document.querySelectorAll('[data-reaction-choice]')).toHaveLength(2));
    fireEvent.click(screen.getByText('Copy'));
    expect(writeClipboard).toHaveBeenCalledWith('hi [smile] there');
    expect(toastText()).toBeNull();
    await act(async () => write.resolve());
    expect(toastText()).toBe('Copied');
    expect(menuOpen()).toBe(false);
  });

  it('says so when the clipboard refuses', async () => {
    openChat([textMessage(1, 'hi')], { writeClipboard: () => Promise.reject(new Error('denied')) });
    rightClick('m1');
    await act(async () => fireEvent.click(screen.getByText('Copy')));
    expect(toastText()).toBe("Couldn't copy");
  });

  it.each<[RecallResult, string | null]>([
    ['expired', 'Messages can only be unsent within 2 minutes'],
    ['network', "Couldn't unsend. Check your connection and try again."],
    ['ok', null],
  ])('unsends after a confirmation; the engine answering %s', async (outcome, text) => {
    const recall = vi.fn(async () => outcome);
    openChat([textMessage(1, 'oops', { senderParticipantId: ME, serverReceivedAt: ago(100_000) })], { recall });
    rightClick('m1');
    fireEvent.click(screen.getByText('Unsend'));
    expect(recall).not.toHaveBeenCalled();
    const alert = useAlertDialogStore.getState().request!;
    expect(alert.title).toBe('Unsend this message?');
    await act(async () => alert.buttons.find((b) => b.style === 'destructive')!.onPress!());
    expect(recall).toHaveBeenCalledWith('m1');
    expect(toastText()).toBe(text);
  });

  it('deletes for me after a confirmation and tells a failure', async () => {
    const deleteForMe = vi.fn(async () => 'failed' as const);
    openChat([textMessage(1, 'x')], { deleteForMe });
    rightClick('m1');
    fireEvent.click(screen.getByText('Delete'));
    await act(async () => useAlertDialogStore.getState().request!.buttons[1]!.onPress!());
    expect(deleteForMe).toHaveBeenCalledWith(['m1']);
    expect(toastText()).toBe(t('chat.deleteFailed'));
  });

  it('hands the message to the composer as a quote', () => {
    const onQuote = vi.fn();
    openChat([textMessage(1, 'x')], { onQuote });
    rightClick('m1');
    fireEvent.click(screen.getByText('Quote'));
    expect(onQuote).toHaveBeenCalledWith(expect.objectContaining({ messageId: 'm1' }));
  });

  it('reacts from the quick row and closes once the server answered', async () => {
    const t = openChat(
      [textMessage(1, 'x', { reactionVersion: 1 })],
      {},
      {
        route: ({ path }) => (path.endsWith('/reactions/add') ? ok({ changed: true }) : undefined),
      },
    );
    rightClick('m1');
    const heart = await waitFor(() => {
      const choice = document.querySelector('[data-reaction-choice=heart]');
      expect(choice).not.toBeNull();
      return choice!;
    });
    fireEvent.click(heart);
    await waitFor(() => expect(menuOpen()).toBe(false));
    expect(t.requests.filter((r) => r.path.endsWith('/reactions/add')).map((r) => r.body)).toEqual([
      { reactionTypeId: 'heart' },
    ]);
  });
});

describe('opening and closing the menu', () => {
  it('suppresses the page menu, stays inside the window and points at the bubble', () => {
    openChat([textMessage(1, 'x')]);
    const bubble = screen.getByTestId('m1');
    bubble.getBoundingClientRect = () => ({ left: 1000, top: 5, width: 20, height: 30 }) as DOMRect;
    expect(fireEvent.contextMenu(bubble)).toBe(false);
    const menu = document.querySelector<HTMLElement>('[data-message-menu]')!;
    const left = parseFloat(menu.style.left);
    expect(left + parseFloat(menu.style.width)).toBeLessThanOrEqual(window.innerWidth - 12);
    expect(parseFloat(menu.style.top)).toBeGreaterThanOrEqual(5 + 30 + 16);
    expect(menu.getAttribute('data-placement')).toBe('below');
  });

  it('closes on Escape without letting Escape reach the screen', () => {
    const screenEscape = vi.fn();
    document.addEventListener('keydown', screenEscape);
    openChat([textMessage(1, 'x')]);
    rightClick('m1');
    expect(hasEscClaim()).toBe(true);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(menuOpen()).toBe(false);
    expect(screenEscape).not.toHaveBeenCalled();
    expect(hasEscClaim()).toBe(false);
    document.removeEventListener('keydown', screenEscape);
  });

  it.each([
    ['a new message', (messages: ImMessage[]) => [...messages, textMessage(2, 'new')]],
    ['the message unsent', () => [textMessage(1, 'x', { displayStatus: 'RECALLED', currentVersion: 2 })]],
  ])('closes on %s', (_name, next) => {
    const t = openChat([textMessage(1, 'x', { currentVersion: 1 })]);
    rightClick('m1');
    expect(menuOpen()).toBe(true);
    act(() => t.services.core.messaging.cache.getState().mergeDelta('c1', next([textMessage(1, 'x')])));
    expect(menuOpen()).toBe(false);
  });

  it('closes on a click outside and on a resize', () => {
    openChat([textMessage(1, 'x')]);
    rightClick('m1');
    fireEvent.mouseDown(document.querySelector('[data-message-menu-scrim]')!);
    expect(menuOpen()).toBe(false);
    rightClick('m1');
    act(() => void window.dispatchEvent(new Event('resize')));
    expect(menuOpen()).toBe(false);
  });
});
