import { describe, expect, it } from 'vitest';
import { createProfileNavigationStore } from './profile-navigation-store.ts';

const setUp = () => {
  let account: string | null = '1';
  const store = createProfileNavigationStore({ currentUserNo: () => account });
  return { store, signIn: (next: string | null) => void (account = next) };
};

describe('profile navigation', () => {
  it('opens a user once while the open is pending or the page is on show', () => {
    const { store } = setUp();
    const open = () => store.getState().openUserProfile({ userNo: '7', source: 'chat_row' });
    expect(open()).toBe(true);
    expect(open()).toBe(false);
    const key = store.getState().pending!.key;
    store.getState().clearPending(key);
    store.getState().activate(key, '7');
    expect(open()).toBe(false);
    store.getState().release(key);
    expect(open()).toBe(true);
    expect(store.getState().pending?.key).not.toBe(key);
  });

  it('gives a page its spec only for the account and user it was made for', () => {
    const { store, signIn } = setUp();
    store.getState().openUserProfile({ userNo: '7', source: 'chat_row', conversationId: 'c1' });
    const key = store.getState().pending!.key;
    expect(store.getState().specFor(key, '1', '7')).toMatchObject({ conversationId: 'c1' });
    expect(store.getState().specFor(key, '1', '8')).toBeNull();
    expect(store.getState().specFor(key, '2', '7')).toBeNull();
    signIn(null);
    expect(store.getState().openUserProfile({ userNo: '9', source: 'chat_row' })).toBe(false);
  });

  it('does nothing for the own profile while the me tab is the active owner page', () => {
    const { store } = setUp();
    store.getState().activate('me', '1');
    expect(store.getState().openUserProfile({ userNo: '1', source: 'avatar' })).toBe(false);
  });
});
