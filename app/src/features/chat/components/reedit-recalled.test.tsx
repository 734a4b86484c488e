import { makeToken, ok } from '@lurq/core/testing';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { createTestComposition, TestProvider } from '../../../app/feature-api/test-composition';
import { ChatComposer } from '../composer/chat-composer';
import { reeditRecalled } from './reedit-recalled';

async function setup() {
  const session = JSON.stringify({ userNo: 'u1', accessToken: makeToken('u1'), refreshToken: null, spaces: [] });
  const { services } = createTestComposition({
    route: () => ok(null),
    storage: { 'brivane.auth.session.v2': session },
  });
  await services.core.auth.bootstrap();
  const messaging = services.core.messaging;
  messaging.islands.setState({ groups: [] });
  messaging.recalledDrafts.getState().keep('u1', 'm9', 'meet at the pier at six');
  const tree = (
    <TestProvider services={services}>
      <ChatComposer conversationId="c1" kind="group" focused />
    </TestProvider>
  );
  const view = render(tree);
  return { messaging, view, tree, editor: () => screen.getByRole('textbox') };
}

/** Types at the end as the browser would: the text lands in the field, then "input" fires. */
function typeAtEnd(editor: HTMLElement, text: string) {
  editor.focus();
  editor.append(text);
  const range = document.createRange();
  range.selectNodeContents(editor);
  range.collapse(false);
  document.getSelection()!.removeAllRanges();
  document.getSelection()!.addRange(range);
  fireEvent.input(editor);
}

afterEach(cleanup);

describe('re-editing a recalled message', () => {
  it('adds the recalled text after what is typed, in the shown composer and in the kept draft', async () => {
    const { messaging, editor } = await setup();
    typeAtEnd(editor(), 'so:');
    expect(messaging.drafts.getState().getChatDraft('c1')).toBe('so:');

    let taken = false;
    act(() => {
      taken = reeditRecalled(messaging, 'u1', 'c1', 'm9');
    });
    expect(taken).toBe(true);
    expect(editor().textContent).toBe('so: meet at the pier at six');
    expect(messaging.drafts.getState().getChatDraft('c1')).toBe('so: meet at the pier at six');
  });

  it('keeps the text for a composer drawn later (the chat was left before the composer took it)', async () => {
    const { messaging, view, tree } = await setup();
    view.unmount();
    reeditRecalled(messaging, 'u1', 'c1', 'm9');
    render(tree);
    expect(screen.getByRole('textbox').textContent).toBe('meet at the pier at six');
  });

  it.each([
    ['another user', 'u2', 'm9'],
    ['no session', null, 'm9'],
    ['a message never recalled', 'u1', 'm404'],
  ])('changes nothing for %s', async (_case, userNo, messageId) => {
    const { messaging, editor } = await setup();
    expect(reeditRecalled(messaging, userNo, 'c1', messageId)).toBe(false);
    expect(messaging.drafts.getState().revisions.c1 ?? 0).toBe(0);
    expect(editor().textContent).toBe('');
  });
});
