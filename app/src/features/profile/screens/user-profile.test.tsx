import { ok, type FakeReply } from '@lurq/core/testing';
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { useAlertDialogStore } from '../../../ui/alert/alert-store';
import { useToastStore } from '../../../ui/toast/toast-store';
import { emptyCard, guestCard, here, meProfile, postsFeature, renderProfile } from '../testing/profile-harness';

const fail = (code: number, message = 'nope', status = 200): FakeReply => ({
  status,
  body: { code, message, data: null },
});

afterEach(() => {
  cleanup();
  useToastStore.getState().reset();
  useAlertDialogStore.getState().reset();
});

const toast = () => useToastStore.getState().toast?.message ?? null;
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

// Every case renders whole screens over a fake backend; a busy machine needs time.
const SLOW = { timeout: 15_000 };
describe('another user’s profile', SLOW, () => {
  it.each<[string, FakeReply, string]>([
    ['a card never set up', fail(404, 'no card', 404), "They haven't set up a card yet"],
    ['a broken answer', ok({ card: 42, friendState: 'NONE' }), "Couldn't load this card, tap again"],
    ['a server failure', fail(500, 'boom', 500), "Couldn't load this card, tap again"],
  ])('%s shows its text with a retry that loads again', async (_name, reply, text) => {
    let answers = 0;
    await renderProfile(['/profile/u2'], ({ path }) => {
      if (path !== '/api/dock-users/u2/card') return undefined;
      answers += 1;
      return answers === 1 ? reply : ok(guestCard());
    });
    expect(await screen.findByText(text)).toBeTruthy();
    press('Retry');
    expect(await screen.findByText('Theo')).toBeTruthy();
  });

  it('shows a friend’s public number and goes back to the chat it was opened from on "Message"', async () => {
    const harness = await renderProfile(['/chat/group/conv-1'], ({ path }) =>
      path === '/api/dock-users/u2/card' ? ok(guestCard()) : undefined,
    );
    act(
      () =>
        void harness.services.stores.profileNavigation.getState().openUserProfile({
          userNo: 'u2',
          source: 'chat_row',
          conversationId: 'conv-1',
        }),
    );
    const key = harness.services.stores.profileNavigation.getState().pending!.key;
    await act(() => harness.router.navigate(`/profile/u2?context=${key}`));
    expect(await screen.findByText('Lurq no. 520002')).toBeTruthy();
    expect(screen.getByText('Aries')).toBeTruthy();
    press('Message');
    await waitFor(() => expect(here(harness)).toBe('/chat/group/conv-1'));
    expect(window.history.state.idx).toBe(0);
  });

  it.each<[string, string | null, string, string | null]>([
    ['takes the page’s place with the chat', 'conv-1', '/chat/group/conv-1', null],
    ['toasts without a conversation', null, '/profile/u2', "Couldn't load"],
  ])('"Message" from a plain link %s', async (_name, conversationId, path, text) => {
    const harness = await renderProfile(['/me', '/profile/u2'], ({ path: asked }) =>
      asked === '/api/dock-users/u2/card' ? ok(guestCard({ conversationId })) : undefined,
    );
    press(await screen.findByText('Message').then(() => 'Message'));
    await waitFor(() => expect(here(harness)).toBe(path));
    expect(toast()).toBe(text);
    expect(window.history.state.idx).toBe(1);
  });

  it('blocks after the confirmation and then shows only the blocked note', async () => {
    const harness = await renderProfile(
      ['/profile/u2'],
      ({ path }) =>
        path === '/api/dock-users/u2/card' ? ok(guestCard()) : path === '/api/me/blocks' ? ok(null) : undefined,
      [postsFeature],
    );
    expect(await screen.findByText('posts of u2')).toBeTruthy();
    press('Report or block');
    press('Block');
    const alert = useAlertDialogStore.getState().request!;
    expect(alert.title).toBe('Block this person?');
    act(() => alert.buttons.find((b) => b.text === 'Block')!.onPress!());
    expect(await screen.findByText("You've blocked this person")).toBeTruthy();
    expect(toast()).toBe('Blocked');
    expect(screen.queryByText('Message')).toBeNull();
    expect(screen.queryByText('Fixing bikes.')).toBeNull();
    expect(screen.queryByText('posts of u2')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Report or block' })).toBeNull();
    expect(harness.calls.at(-1)?.body).toBe('{"userNo":"u2"}');
  });

  it.each([
    ['SPAM', 'Spam or ads'],
    ['ABUSE', 'Harassment or abuse'],
    ['PORN', 'Sexual content'],
    ['ILLEGAL', 'Illegal content'],
    ['OTHER', 'Other'],
  ])('reports with the reason %s', async (reason, label) => {
    const harness = await renderProfile(['/profile/u2'], ({ path }) =>
      path === '/api/dock-users/u2/card'
        ? ok(guestCard())
        : path === '/api/dock-reports'
          ? ok({ reportId: 9 })
          : undefined,
    );
    press(await screen.findByText('Theo').then(() => 'Report or block'));
    press('Report');
    press(label);
    await waitFor(() => expect(toast()).toBe("Thanks, we'll take a look"));
    expect(JSON.parse(harness.calls.at(-1)!.body!)).toEqual({
      targetType: 'USER',
      targetId: null,
      targetUserNo: 'u2',
      reason,
      detail: null,
    });
  });

  it.each<[string, FakeReply, string, string | null]>([
    ['a sent request waits', ok({ requestId: 3, status: 'PENDING' }), 'Friend request sent', 'Request sent · waiting'],
    [
      'a block on their side turns the page blocked',
      fail(46012),
      "You can't interact with this user",
      "You've blocked this person",
    ],
    [
      'a rate limit says when to retry',
      { body: { code: 44001, message: 'x', data: { retryAfterSeconds: 20 } } },
      'Too many attempts, retry in 20s',
      'Add friend',
    ],
  ])('adding by public number: %s', async (_name, reply, text, after) => {
    const harness = await renderProfile(['/me'], ({ path }) => {
      if (path === '/api/dock-users/u2/card') return ok(guestCard({ friendState: 'NONE', conversationId: null }));
      if (path === '/api/friend/requests') return reply;
      if (path === '/api/me/profile') return ok(meProfile());
      return undefined;
    });
    act(
      () =>
        void harness.services.stores.profileNavigation.getState().openUserProfile({
          userNo: 'u2',
          source: 'search',
          apply: { kind: 'lurqNo' },
        }),
    );
    const key = harness.services.stores.profileNavigation.getState().pending!.key;
    await act(() => harness.router.navigate(`/profile/u2?context=${key}`));
    press(await screen.findByText('Add friend').then(() => 'Add friend'));
    await waitFor(() => expect(toast()).toBe(text));
    expect(JSON.parse(harness.calls.find((c) => c.url.includes('/api/friend/requests'))!.body!)).toEqual({
      lurqNo: '520002',
      channel: 'LURQ_NO',
      entryPoint: 'PROFILE',
    });
    if (after) expect(screen.getByText(after)).toBeTruthy();
  });

  it('offers no friend request on a plain link and keeps a stranger’s number private', async () => {
    await renderProfile(['/profile/u2'], ({ path }) =>
      path === '/api/dock-users/u2/card' ? ok(guestCard({ friendState: 'NONE' })) : undefined,
    );
    expect(await screen.findByText('Theo')).toBeTruthy();
    expect(screen.queryByText('Add friend')).toBeNull();
    expect(screen.queryByText('Lurq no. 520002')).toBeNull();
  });

  it('shows the own page for the own user number', async () => {
    await renderProfile(['/profile/u1'], ({ path }) =>
      path === '/api/me/profile' ? ok(meProfile()) : path === '/api/me/card' ? ok(emptyCard()) : undefined,
    );
    expect(await screen.findByText('Mira')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Edit profile' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Report or block' })).toBeNull();
  });
});

describe('a profile opened from a request', SLOW, () => {
  afterEach(() => cleanup());

  async function openWith(apply: Record<string, unknown>, reply: (path: string) => FakeReply | undefined) {
    const harness = await renderProfile(['/me'], ({ path }) =>
      path === '/api/dock-users/u2/card' ? ok(guestCard({ friendState: 'NONE', conversationId: null })) : reply(path),
    );
    act(
      () =>
        void harness.services.stores.profileNavigation.getState().openUserProfile({
          userNo: 'u2',
          source: 'requests',
          apply: apply as never,
          requestSource: { label: 'Book club', targetPath: '/group/conv-9' },
        }),
    );
    const key = harness.services.stores.profileNavigation.getState().pending!.key;
    await act(() => harness.router.navigate(`/profile/u2?context=${key}`));
    await screen.findByText('Theo');
    return harness;
  }

  it('accepts an incoming request and opens the new chat', async () => {
    const harness = await openWith({ kind: 'incoming', requestId: 7 }, (path) =>
      path === '/api/friend/requests/7/accept' ? ok({ spaceNo: 's9', conversationId: 'conv-9' }) : undefined,
    );
    expect(screen.getByText('Book club')).toBeTruthy();
    press('Accept');
    await waitFor(() => expect(here(harness)).toBe('/chat/group/conv-9'));
  });

  it('ignores an incoming request and closes the page', async () => {
    const harness = await openWith({ kind: 'incoming', requestId: 7 }, (path) =>
      path === '/api/friend/requests/7/ignore' ? ok(null) : undefined,
    );
    press('Ignore');
    await waitFor(() => expect(here(harness)).toBe('/me'));
  });

  it('adds straight away from a ready invitation, without report or block', async () => {
    const harness = await openWith({ kind: 'token', token: 'tok', channel: 'LINK', inviteState: 'READY' }, (path) =>
      path === '/api/friend/requests' ? ok({ requestId: 1, acceptMode: 'AUTO' }) : undefined,
    );
    expect(screen.getByText("They invited you, so you'll be friends right away")).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Report or block' })).toBeNull();
    press('Add now');
    await waitFor(() => expect(toast()).toBe('Friend request sent'));
    expect(JSON.parse(harness.calls.at(-1)!.body!)).toEqual({ token: 'tok', channel: 'LINK' });
  });
});
