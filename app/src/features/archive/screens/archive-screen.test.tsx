import { makeToken, ok, type FakeReply } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createBrowserRouter, RouterProvider } from 'react-router';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { createTestComposition, TestProvider, type TestRequest } from '../../../app/feature-api/testing';
import { archiveFeature } from '../feature';
import ArchiveScreen from './archive-screen';

const message = (seq: number) => ({
  messageId: `m${seq}`,
  conversationId: 'conv-group-1001',
  conversationSeq: seq,
  senderParticipantId: 'p-theo',
  messageType: 'TEXT',
  displayStatus: 'NORMAL',
  displayPayload: { text: `text ${seq}` },
  serverReceivedAt: '2026-03-01T10:00:00Z',
});
const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => message(from + i));

const LATEST = { items: range(11, 40), hasMore: true, nextCursor: '11', myParticipantId: 'p-mira', participants: [] };
const AROUND = { items: range(1, 9), hasMoreBefore: false, hasMoreAfter: true };
const HITS = { items: [message(5)], hasMore: false };

type Gate = { open(): void };
function gated(reply: FakeReply): { gate: Gate; reply: Promise<FakeReply> } {
  let open!: () => void;
  const reply$ = new Promise<FakeReply>((resolve) => (open = () => resolve(reply)));
  return { gate: { open }, reply: reply$ };
}

async function renderArchive(route: (request: TestRequest) => FakeReply | Promise<FakeReply>) {
  const { services } = createTestComposition({
    features: [archiveFeature],
    storage: {
      'brivane.auth.session.v2': JSON.stringify({
        userNo: '100001',
        accessToken: makeToken('100001'),
        refreshToken: null,
        spaces: [],
      }),
    },
    route,
  });
  await services.core.auth.bootstrap();
  window.history.replaceState(null, '', '/');
  const router = createBrowserRouter([{ path: '/archive/:spaceNo', element: <ArchiveScreen /> }]);
  await router.navigate('/archive/1001');
  render(
    <TestProvider services={services}>
      <RouterProvider router={router} />
    </TestProvider>,
  );
}

const shownTexts = () => [...document.querySelectorAll('[data-archive-content="text"]')].map((n) => n.textContent);

async function jumpToFive() {
  fireEvent.click(screen.getByTestId('archive-menu-button'));
  fireEvent.click(await screen.findByRole('menuitem', { name: 'Search the archive' }));
  fireEvent.change(screen.getByTestId('archive-search-input'), { target: { value: 'text 5' } });
  fireEvent.click((await screen.findByText('text 5', { selector: 'b' })).closest('button')!);
}

// the page environment lays nothing out, so it has no scrolling of elements into view
beforeAll(() => {
  Element.prototype.scrollIntoView = () => undefined;
});

afterEach(() => cleanup());

describe('an answer that a later choice overtook', () => {
  it.each([
    [
      'the first page answering after a jump to a hit keeps the hit on show',
      'latest' as const,
      async () => jumpToFive(),
      ['text 1', 'text 9'],
    ],
    [
      'a window answering after the return to the latest keeps the latest on show',
      'around' as const,
      async () => {
        await jumpToFive();
        fireEvent.click(await screen.findByRole('button', { name: 'Back to the latest messages' }));
      },
      ['text 11', 'text 40'],
    ],
  ])('%s', async (_, slow, act$, [first, last]) => {
    const held = gated(ok(slow === 'latest' ? LATEST : AROUND));
    let heldOnce = false;
    await renderArchive((request) => {
      if (!request.path.startsWith('/api/friend/archive/1001/')) return ok(null);
      const kind = request.path.endsWith('/around') ? 'around' : request.path.endsWith('/search') ? 'search' : 'latest';
      if (kind === slow && !heldOnce) {
        heldOnce = true;
        return held.reply;
      }
      return ok(kind === 'latest' ? LATEST : kind === 'around' ? AROUND : HITS);
    });
    if (slow === 'around') await waitFor(() => expect(shownTexts()).toContain('text 40'));
    await act$();
    await waitFor(() => expect(shownTexts().at(-1)).toBe(last));
    await act(async () => held.gate.open());
    await act(async () => {});
    expect(shownTexts()[0]).toBe(first);
    expect(shownTexts().at(-1)).toBe(last);
  });
});
