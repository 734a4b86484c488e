import type { ImMessage } from '@lurq/schemas';
import { ok } from '@lurq/core/testing';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { renderWithServices } from '../test-support/chat-test-kit';
import { AttachedCardView } from './attached-card-view';

const C = 'conv-group-1002';
const reminder = (on: boolean) => ({
  schema: 'lurq.card.v2',
  renderer: 'dsl',
  template: {
    key: 'reminder.single',
    version: 1,
    minCatalog: 1,
    dataContract: 1,
    root: {
      t: 'col',
      children: [
        { t: 'text', value: { $: 'data.title' } },
        {
          t: 'switch',
          on: { $: 'data.on' },
          enabled: true,
          label: 'Remind me',
          action: { type: 'reminder.setStatus', args: { taskId: 7, status: { $: 'data.toggleStatus' } } },
        },
      ],
    },
  },
  deps: ['reminder:7'],
  data: { taskId: 7, title: 'Water the plants', on, toggleStatus: on ? 'PAUSED' : 'ACTIVE' },
  validUntil: null,
});

const message = (attachedCard: unknown): ImMessage =>
  ({
    messageId: 'm-1',
    conversationId: C,
    conversationSeq: 1,
    messageType: 'TEXT',
    displayPayload: { text: 'I set a reminder for you.', attachedCard },
  }) as ImMessage;

describe('a live card under a message', () => {
  it('draws a reminder and its switch pauses it through the card engine', async () => {
    const { requests } = renderWithServices(<AttachedCardView message={message(reminder(true))} />, {
      route: (request) =>
        request.path.endsWith('/actions') ? ok({ ok: true, attachedCard: reminder(false) }) : undefined,
    });
    expect(await screen.findByText('Water the plants')).toBeTruthy();
    const toggle = await screen.findByRole('switch', { name: 'Remind me' });
    expect(toggle.getAttribute('aria-checked')).toBe('true');
    fireEvent.click(toggle);
    await waitFor(() => expect(toggle.getAttribute('aria-checked')).toBe('false'));
    const sent = requests.find((r) => r.path === `/api/im/conversations/${C}/cards/m-1/actions`);
    expect(sent?.body).toMatchObject({ type: 'reminder.setStatus', args: { taskId: 7, status: 'PAUSED' } });
    expect((sent?.body as { opId?: string }).opId).toMatch(/^[0-9a-f-]{36}$/);
  });

  it('shows a deferred card loading, and a failed read with a retry', async () => {
    const { services } = renderWithServices(<AttachedCardView message={message({ data: null })} />, {
      route: (request) => (request.path.endsWith('/cards/state') ? { status: 500, body: { code: 500 } } : undefined),
    });
    expect(await screen.findByText('Loading')).toBeTruthy();
    // drawn is not seen: the state is read once the chat's list reports the row on screen
    services.core.messaging.cardSync.setVisible(C, ['m-1'], 'chat');
    expect(await screen.findByText("Couldn't load reminders")).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Retry' })).toBeTruthy();
  });
});
