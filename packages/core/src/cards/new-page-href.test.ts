import { describe, expect, it } from 'vitest';
import { resolveAppOpenHref, resolveNewPageHref } from './new-page-href.ts';

const SESSION = '0f8fad5b-d9cb-469f-a165-70867728950e';

describe('resolveNewPageHref', () => {
  it.each([
    ['/add-friends', '/add-friends'],
    ['/add-friends/', '/add-friends'],
    ['/nbti?from=card', '/nbti?from=card'],
    ['lurq://add-friends', '/add-friends'],
    ['/divination', '/divination'],
    ['/divination?initialKind=tarot', '/divination?initialKind=tarot'],
    ['/notebook/n_42-a', '/notebook/n_42-a'],
    ['/notebook/n42/', '/notebook/n42'],
    ['/app/host?appKey=habit-log&conversationId=c_1', '/app/host?appKey=habit-log&conversationId=c_1'],
    [
      '/app/host?appKey=a1&conversationId=c1&route=%2Fitems%2F3',
      '/app/host?appKey=a1&conversationId=c1&route=%2Fitems%2F3',
    ],
    [
      `/game/host?appKey=gomoku&sessionId=${SESSION}&spaceNo=s1`,
      `/game/host?appKey=gomoku&sessionId=${SESSION}&spaceNo=s1`,
    ],
  ])('opens %s as %s', (link, href) => {
    expect(resolveNewPageHref(link)).toBe(href);
  });

  it.each([
    ['a web link', 'https://lurq.test/add-friends'],
    ['a protocol-relative link', '//evil.test/add-friends'],
    ['a relative path', 'add-friends'],
    ['a page not on the list', '/settings'],
    ['a lookalike page', '/add-friends-now'],
    ['a fragment', '/add-friends#x'],
    ['a notebook page with a query', '/notebook/n1?x=1'],
    ['a notebook page two segments deep', '/notebook/n1/edit'],
    ['a notebook path escaping upwards', '/notebook/..'],
    ['a host page missing its conversation', '/app/host?appKey=a1'],
    ['a host page with an upper-case app key', '/app/host?appKey=Habit&conversationId=c1'],
    ['a host page with an extra key', '/app/host?appKey=a1&conversationId=c1&x=1'],
    ['a host page with a repeated key', '/app/host?appKey=a1&appKey=a2&conversationId=c1'],
    ['a host route leading out', '/app/host?appKey=a1&conversationId=c1&route=https%3A%2F%2Fevil.test'],
    ['a host route starting //', '/app/host?appKey=a1&conversationId=c1&route=%2F%2Fevil.test'],
    ['a host route with a backslash', '/app/host?appKey=a1&conversationId=c1&route=%5Cx'],
    ['a host route with a control character', '/app/host?appKey=a1&conversationId=c1&route=a%0Ab'],
    ['a host route over 1024 characters', `/app/host?appKey=a1&conversationId=c1&route=${'a'.repeat(1025)}`],
    ['a game page without a session', '/game/host?appKey=gomoku'],
    ['a game page whose session is no UUID', '/game/host?appKey=gomoku&sessionId=abc'],
    ['a malformed escape', '/divination?x=%E0%A4%A'],
    ['nothing', undefined],
  ])('refuses %s', (_name, link) => {
    expect(resolveNewPageHref(link)).toBeNull();
  });

  it('builds the mini-app host page through the same check', () => {
    expect(resolveAppOpenHref('c1', { appKey: 'habit-log', route: '/x' })).toBe(
      '/app/host?appKey=habit-log&conversationId=c1&route=%2Fx',
    );
    expect(resolveAppOpenHref('c1', { appKey: 'Bad Key' })).toBeNull();
  });
});
