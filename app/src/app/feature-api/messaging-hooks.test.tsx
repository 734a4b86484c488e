import { makeToken, ok, type FakeReply } from '@lurq/core/testing';
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { createTestComposition, TestProvider, type TestRequest } from '../composition/test-composition';
import { useChat } from './messaging-hooks';

const message = (seq: number, text: string) => ({
  messageId: `m${seq}`,
  conversationId: 'c1',
  conversationSeq: seq,
  messageType: 'TEXT',
  displayStatus: 'NORMAL',
  displayPayload: { text },
  displayTextPreview: text,
});

function backend() {
  const sent: unknown[] = [];
  const route = ({ method, path, body }: TestRequest): FakeReply => {
    if (path === '/api/im/conversations/c1/messages')
      return ok({ items: [message(1, 'hello'), message(2, 'there')], hasMore: false });
    if (path === '/api/im/conversations/c1/participants') return ok({ myParticipantId: 'p-me', participants: [] });
    if (path === '/api/im/endpoints/upsert') return ok({ endpointId: 'ep-1' });
    if (method === 'POST' && path === '/api/im/messages/sendBatch') {
      const messages = (body as { messages: Array<{ clientMessageId: string; payload: { text: string } }> }).messages;
      sent.push(messages.map((m) => m.payload.text));
      return ok(messages.map((m, i) => ({ ...message(3 + i, m.payload.text), clientMessageId: m.clientMessageId })));
    }
    return ok(null);
  };
  return { route, sent };
}

function Chat() {
  const chat = useChat('c1');
  return (
    <div>
      <p role="status">{chat.phase}</p>
      <ul>
        {chat.messages.map((m) => (
          <li key={m.messageId}>{String(m.displayPayload?.text)}</li>
        ))}
        {chat.pending.map((p) => (
          <li key={p.clientMessageId}>pending {p.kind === 'text' ? p.text : p.kind}</li>
        ))}
      </ul>
      <button onClick={() => chat.send('new one')}>send</button>
    </div>
  );
}

afterEach(() => cleanup());

describe('useChat', () => {
  it('opens from the network, shows a send at once and the server copy once the batch went out', async () => {
    const { route, sent } = backend();
    const session = JSON.stringify({ userNo: 'u1', accessToken: makeToken('u1'), refreshToken: null, spaces: [] });
    const { services } = createTestComposition({ route, storage: { 'brivane.auth.session.v2': session } });
    await services.core.auth.bootstrap();
    render(
      <TestProvider services={services}>
        <Chat />
      </TestProvider>,
    );
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('ready'));
    expect(screen.getAllByRole('listitem').map((li) => li.textContent)).toEqual(['hello', 'there']);
    act(() => screen.getByRole('button', { name: 'send' }).click());
    expect(screen.getByText('pending new one')).toBeTruthy();
    await act(() => services.core.messaging.send.flushConversation('c1'));
    await waitFor(
      () => expect(screen.getAllByRole('listitem').map((li) => li.textContent)).toEqual(['hello', 'there', 'new one']),
      {
        timeout: 8000,
      },
    );
    expect(sent).toEqual([['new one']]);
  });
});
