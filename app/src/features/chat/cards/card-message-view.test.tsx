import { resolveCardMessagePayload, type IslandSummary } from '@lurq/core';
import { makeIsland, makeToken, ok } from '@lurq/core/testing';
import type { ImMessage } from '@lurq/schemas';
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { describe, expect, it } from 'vitest';
import { createTestComposition, TestProvider, type TestRequest } from '../../../app/feature-api/test-composition';
import { useToastStore } from '../../../ui/toast/toast-store';
import { buildChatRows } from '../rows/build-chat-rows';
import type { MessageRow } from '../rows/chat-row-types';
import { toastText, type Route } from '../test-support/chat-test-kit';
import { CardMessageView } from './card-message-view';

const C = 'c1';

function cardMessage(type: string, data: unknown): ImMessage {
  return {
    messageId: 'm9',
    conversationId: C,
    conversationSeq: 9,
    senderParticipantId: 'p-ai',
    messageType: 'CARD',
    displayStatus: 'NORMAL',
    displayPayload: {
      schema: 'lurq.card.message.v1',
      cardInstanceId: 'ci-9',
      fallbackText: 'fallback text',
      card: { type, version: 1, locale: 'en-US', data },
    },
    displayTextPreview: '[card]',
    serverReceivedAt: new Date().toISOString(),
  } as ImMessage;
}

const PARTICIPANTS = [
  { participantId: 'p-me', participantType: 'USER', displayName: 'Mira' },
  { participantId: 'p-ai', participantType: 'AI_AGENT', displayName: 'Octo' },
];

function rowOf(message: ImMessage): MessageRow {
  const rows = buildChatRows({
    messages: [message],
    pending: [],
    participants: PARTICIPANTS,
    myParticipantId: 'p-me',
    myUserNo: 'u1',
    now: Date.now(),
    locale: 'en-US',
    t: (key) => key,
    emoji: { byName: new Map() } as never,
    localMedia: {},
    reeditableMessageIds: new Set(),
    playOnceMessageIds: new Set(),
    resolveCard: (m, participants) => resolveCardMessagePayload(m.displayPayload, { participants }),
  });
  return rows.find((row): row is MessageRow => row.kind === 'message')!;
}

/** Mira in the group chat "c1" of her island with Theo and the octopus Octo. */
async function show(message: ImMessage, route?: Route, island: Partial<IslandSummary> = {}) {
  useToastStore.getState().reset();
  const requests: TestRequest[] = [];
  const session = JSON.stringify({ userNo: 'u1', accessToken: makeToken('u1'), refreshToken: null, spaces: [] });
  const { services } = createTestComposition({
    storage: { 'brivane.auth.session.v2': session },
    route: async (request) => {
      requests.push(request);
      if (request.path === '/api/im/endpoints/upsert') return ok({ endpointId: 'ep-1' });
      return (await route?.(request)) ?? ok(null);
    },
  });
  await services.core.auth.bootstrap();
  const messaging = services.core.messaging;
  const notices: string[] = [];
  messaging.subscribeNotices((text) => notices.push(text));
  const groups = [makeIsland({ conversationId: C, displayName: 'Book club', ...island })];
  messaging.islands.setState({ groups });
  messaging.conversations.setState({ groups });
  messaging.cache.getState().seedParticipants(C, PARTICIPANTS, 'p-me');
  await act(async () => {
    render(
      <TestProvider services={services}>
        <MemoryRouter>
          <CardMessageView row={rowOf(message)} pressed={false} />
        </MemoryRouter>
      </TestProvider>,
    );
  });
  return { requests, notices, messaging };
}

/** The first message the person sent, as the send call carried it. */
function posted(requests: TestRequest[]): unknown {
  const send = requests.find((r) => r.method === 'POST' && r.path.startsWith('/api/im/messages/send'));
  const body = send?.body as { messages?: unknown[] } | undefined;
  return body?.messages?.[0] ?? body;
}

const recommend = cardMessage('reminder.recommendation', {
  title: 'Reading habit',
  items: [
    { id: 's1', title: 'Read 20 pages', action: { type: 'say', text: 'Remind me to read 20 pages' } },
    { id: 's2', title: 'No words to send' },
  ],
});

describe('card messages in a chat', () => {
  it('takes up a suggestion once: the server hears of it, then its text goes out with the card entry', async () => {
    const { requests } = await show(recommend, (request) =>
      request.path.endsWith('/adopt') ? ok({ adopted: true, firstAck: true }) : undefined,
    );
    expect(await screen.findByText('Reading habit')).toBeTruthy();
    // only a suggestion with a text to send offers the button
    const buttons = screen.getAllByRole('button', { name: 'Remind me' });
    expect(buttons).toHaveLength(1);
    fireEvent.click(buttons[0]!);
    expect(await screen.findByText('Asked')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Remind me' })).toBeNull();
    const adopt = requests.filter(
      (r) => r.path === `/api/im/conversations/${C}/reminder-recommendation/items/s1/adopt`,
    );
    expect(adopt).toHaveLength(1);
    await waitFor(() => expect(posted(requests)).toBeTruthy());
    expect(posted(requests)).toMatchObject({
      // the suggestion names the octopus in a group chat
      payload: { text: '@Octo Remind me to read 20 pages' },
      ext: {
        attributes: {
          reminderEntry: { v: 1, entry: 'recommend_card', mode: 'suggestion', cardMessageId: 'm9', itemId: 's1' },
        },
      },
    });
  });

  it('a refused adoption sends nothing and leaves the suggestion to try again', async () => {
    const { requests, notices } = await show(recommend, (request) =>
      request.path.endsWith('/adopt') ? { status: 500, body: { code: 500, message: 'boom' } } : undefined,
    );
    fireEvent.click(await screen.findByRole('button', { name: 'Remind me' }));
    await waitFor(() => expect(notices).toEqual(["Couldn't do that. Try again."]));
    expect(screen.getByRole('button', { name: 'Remind me' })).toBeTruthy();
    expect(posted(requests)).toBeUndefined();
  });

  it('a game round only points to the phone', async () => {
    await show(
      cardMessage('game.session', { gameName: 'Gomoku', initiatorName: 'Theo', state: 'ENDED', endedByName: 'Theo' }),
    );
    expect(await screen.findByText('Ended by Theo')).toBeTruthy();
    expect(screen.getByText('Started a round')).toBeTruthy();
    fireEvent.click(screen.getByText('Gomoku'));
    expect(toastText()).toBe('Play this round on your phone');
  });

  it('items whose pages the app does not have yet are not pressable; a spoken item sends its text', async () => {
    const { requests } = await show(
      cardMessage('proactive_outreach.choice_list', {
        title: 'What shall we do?',
        items: [
          { id: 'i1', title: '📒 Start a shared note', action: { type: 'newPage', link: '/add-friends' } },
          { id: 'i2', title: 'Say hello', action: { type: 'say', text: 'Hello, Octo!' } },
        ],
      }),
    );
    const note = (await screen.findByText('Start a shared note')).closest('[data-card-item]')!;
    expect(note.getAttribute('data-pressable')).toBe('false');
    fireEvent.click(screen.getByText('Say hello'));
    await waitFor(() => {
      expect(posted(requests)).toMatchObject({
        payload: { text: 'Hello, Octo!' },
        ext: { attributes: { reminderEntry: { entry: 'outreach_card', presetId: 'i2', version: 'legacy' } } },
      });
    });
  });

  it('an item that asks for the words first puts its text into the composer and sends nothing', async () => {
    const { requests, messaging } = await show(
      cardMessage('proactive_outreach.choice_list', {
        items: [
          {
            id: 'i3',
            title: 'Remind me of something',
            action: { type: 'say', text: 'Remind me to ' },
            input: { messageTemplate: 'Remind me to {text}', maxLength: 50 },
          },
        ],
      }),
    );
    fireEvent.click(await screen.findByText('Remind me of something'));
    expect(messaging.prefillIntent.getState().intent).toEqual({ conversationId: C, text: 'Remind me to' });
    await act(async () => {});
    expect(posted(requests)).toBeUndefined();
  });

  it("a suggestion list shows whom it is for: its ticket's members, else the chat's people", async () => {
    await show(recommend);
    // earlier cases of this file stay drawn above: this one is the last
    const members = (await screen.findAllByTestId('card-members')).at(-1)!;
    expect(members.getAttribute('aria-label')).toBe('Mira');
    expect([...members.querySelectorAll('[data-card-member]')].map((m) => m.getAttribute('data-card-member'))).toEqual([
      'Mira',
    ]);
  });

  it('a group invitation outside its own group chat offers nothing', async () => {
    await show(
      cardMessage('collaboration.group_invite', { groupNo: 'g-1', title: 'Book club', description: 'Read with us' }),
    );
    expect(await screen.findByText('Read with us')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Copy link' }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'Share' }) as HTMLButtonElement).disabled).toBe(true);
    // the group pages are not in this app yet
    expect(screen.queryByRole('button', { name: 'Add Lurq friends' })).toBeNull();
  });
});
