import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  hasShellBridge,
  startSignedInShell,
  startStandIn,
  type SignedInShell,
  type StandIn,
} from '../src/app-fixtures.ts';
import { Desktop } from '../src/desktop.ts';
import { requestWindowClose, windowState } from '../src/harness.ts';
import { waitUntil } from '../src/webdriver.ts';

interface LiveSocket {
  connectionId: string;
  userNo: string | number;
}

interface Island {
  conversationId: string;
  unreadCount: number;
  lastMessagePreview: string | null;
}

const MIRA = '100001';
const THEO = '100002';
const BOOK_CLUB = 'conv-group-1002';

describe('messages reach the conversation store while the window sits in the tray', () => {
  let desktop: Desktop;
  let standIn: StandIn;
  let signedIn: SignedInShell;

  const bookClub = async () => {
    const text = await signedIn.shell.session.execute<string>('return window.__LURQ_INSPECT__()');
    const state = JSON.parse(text) as { stores: { conversations?: { status: string; groups: Island[] } } };
    const conversations = state.stores.conversations;
    return conversations?.status === 'ready'
      ? conversations.groups.find((island) => island.conversationId === BOOK_CLUB)
      : undefined;
  };
  const miraSockets = async () =>
    (await standIn.control<LiveSocket[]>('GET', '/ws/sockets')).filter((socket) => String(socket.userNo) === MIRA);

  beforeAll(async () => {
    // A close hides the window only into a notification area; without one it would be minimised.
    desktop = await Desktop.start({ windowManager: true, tray: true });
    standIn = await startStandIn();
    await standIn.control('POST', '/im/agent', { spaceNo: '1002', mode: 'off' }).catch(() => undefined);
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test', '/', { env: desktop.env });
    await waitUntil(() => desktop.trayIcon(), 'the tray icon');
  });

  afterAll(async () => {
    await signedIn?.stop();
    await standIn?.stop();
    await desktop?.stop();
  });

  it('updates the Book club row from a pushed message with the same socket open', async (context) => {
    if (!(await hasShellBridge(signedIn.shell.session))) context.skip('this shell build gives the page no bridge');
    const routes = await standIn.control<string[]>('GET', '/routes');
    if (!routes.includes('POST /api/im/messages/sendBatch')) context.skip('this stand-in has no messaging service');
    const before = await waitUntil(bookClub, 'the conversation store to load');
    const [socket] = await waitUntil(async () => {
      const sockets = await miraSockets();
      return sockets.length === 1 ? sockets : null;
    }, 'the page to open its socket');

    const { shell } = signedIn;
    await requestWindowClose(shell.pid, 'Lurq', desktop.env);
    await waitUntil(
      async () => (await windowState(shell.pid, 'Lurq', desktop.env)) === 'unmapped',
      'the window to hide',
    );
    await waitUntil(
      async () => (await shell.session.execute<string>('return document.visibilityState')) === 'hidden',
      'the page to see itself hidden',
    );

    await standIn.control('POST', '/im/send', { userNo: THEO, conversationId: BOOK_CLUB, text: 'are you around?' });
    const after = await waitUntil(async () => {
      const row = await bookClub();
      return row && row.lastMessagePreview === 'are you around?' ? row : null;
    }, 'the row to show the new message');
    expect(after.unreadCount).toBe(before.unreadCount + 1);
    expect((await miraSockets()).map((live) => live.connectionId)).toEqual([socket!.connectionId]);
    expect(await shell.session.execute<string>('return document.visibilityState')).toBe('hidden');
  }, 120_000);
});
