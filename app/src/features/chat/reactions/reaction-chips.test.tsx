import { ok } from '@lurq/core/testing';
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { ME, reaction, textMessage, WithMessages } from '../test-support/chat-messages';
import { deferred, renderWithServices, toastText, type Route } from '../test-support/chat-test-kit';
import { ReactionChips } from './reaction-chips';

afterEach(() => cleanup());

const other = { participantId: 'p-other', displayName: 'Ann' };
const mine = { participantId: ME, displayName: 'Me' };

function chips(route: Route) {
  const view = renderWithServices(
    <WithMessages>
      {(messages) =>
        messages.map((m) => <ReactionChips key={m.messageId} message={m} myParticipantId={ME} align="start" />)
      }
    </WithMessages>,
    { route },
  );
  act(() =>
    view.services.core.messaging.cache
      .getState()
      .mergeDelta('c1', [textMessage(1, 'hi', { reactionVersion: 1, reactions: [reaction('heart', [other])] })]),
  );
  return view;
}

const changes = (requests: { path: string }[]) =>
  requests.filter((r) => r.path.includes('/reactions/')).map((r) => r.path.split('/').pop());

describe('ReactionChips', () => {
  it('sends one change at a time, shows it only when answered, and then offers to remove it', async () => {
    const answer = deferred<void>();
    const t = chips(async ({ path }) => {
      if (path !== '/api/im/messages/m1/reactions/add')
        return path.endsWith('/remove') ? ok({ changed: true }) : undefined;
      await answer.promise;
      const updated = textMessage(1, 'hi', { reactionVersion: 2, reactions: [reaction('heart', [other, mine])] });
      return ok({ changed: true, message: updated });
    });
    const chip = await screen.findByRole('button', { name: /Heart/ });
    expect(chip.getAttribute('aria-pressed')).toBe('false');
    fireEvent.click(chip);
    fireEvent.click(chip);
    await waitFor(() => expect(changes(t.requests)).toEqual(['add']));
    expect(screen.getByRole('button', { name: /Heart/ }).getAttribute('aria-pressed')).toBe('false');
    await act(async () => answer.resolve());
    await waitFor(() =>
      expect(screen.getByRole('button', { name: /Heart/ }).getAttribute('aria-pressed')).toBe('true'),
    );
    expect(screen.getByText('Ann, Me')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /Heart/ }));
    await waitFor(() => expect(changes(t.requests)).toEqual(['add', 'remove']));
  });

  it('tells a failed change and leaves the chips as they were', async () => {
    chips(({ path }) =>
      path.includes('/reactions/') ? { status: 500, body: { code: 500, message: 'no' } } : undefined,
    );
    fireEvent.click(await screen.findByRole('button', { name: /Heart/ }));
    await waitFor(() => expect(toastText()).toBe("Couldn't react. Try again."));
    expect(screen.getByRole('button', { name: /Heart/ }).getAttribute('aria-pressed')).toBe('false');
  });

  it('shows nothing for an unsent message', () => {
    const view = renderWithServices(
      <ReactionChips
        message={textMessage(1, 'x', { displayStatus: 'RECALLED', reactions: [reaction('heart', [other])] })}
        myParticipantId={ME}
        align="end"
      />,
    );
    expect(view.container.textContent).toBe('');
  });
});
