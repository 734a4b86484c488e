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
  clientType: string;
  pings: number;
  appState?: string | null;
}

const MIRA = '100001';
const HEARTBEAT_MS = 10_000;
const HIDDEN_MS = 120_000;

describe('the realtime connection while the window sits in the tray', () => {
  let standIn: StandIn;
  let signedIn: SignedInShell;
  // Closing hides the window into the tray, so the shell runs on a desktop with a notification area.
  let desktop: Desktop;

  const miraSockets = async () =>
    (await standIn.control<LiveSocket[]>('GET', '/ws/sockets')).filter((socket) => String(socket.userNo) === MIRA);

  beforeAll(async () => {
    standIn = await startStandIn();
    await standIn.control('POST', '/ws/config', { heartbeatIntervalMs: HEARTBEAT_MS });
    desktop = await Desktop.start({ tray: true });
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test', '/', { env: desktop.env });
    await waitUntil(() => desktop.trayIcon(), 'the tray icon');
  });

  afterAll(async () => {
    await signedIn?.stop();
    await desktop?.stop();
    await standIn?.stop();
  });

  it('stays open and pinging for two minutes hidden, and receives a pushed event', async (context) => {
    // Without the bridge the page is a plain browser tab, which rightly lets the socket go when hidden.
    if (!(await hasShellBridge(signedIn.shell.session))) context.skip('this shell build gives the page no bridge');
    const [opened] = await waitUntil(async () => {
      const sockets = await miraSockets();
      return sockets.length === 1 && sockets[0]!.pings > 0 ? sockets : null;
    }, 'the page to open its socket and ping');
    expect(opened!.clientType).toBe('desktop');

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
    const atHide = (await miraSockets())[0]!;

    await new Promise((resolve) => setTimeout(resolve, HIDDEN_MS));

    const afterHidden = await miraSockets();
    // The same socket, never discarded as silent and reopened; a throttled timer would ping at most half as often.
    expect(afterHidden.map((socket) => socket.connectionId)).toEqual([opened!.connectionId]);
    expect(afterHidden[0]!.pings - atHide.pings).toBeGreaterThanOrEqual(HIDDEN_MS / HEARTBEAT_MS - 2);
    expect(afterHidden[0]!.appState).toBe('bg');

    const pushed = await standIn.control<{ msgId: string; delivered: number }>('POST', '/ws/push', {
      userNo: MIRA,
      event: 'im.outbox',
      data: {},
    });
    expect(pushed.delivered).toBe(1);
    const acks = await waitUntil(async () => {
      const all = await standIn.control<Array<{ messageId: string }>>('GET', '/ws/acks');
      return all.some((ack) => ack.messageId === pushed.msgId) ? all : null;
    }, 'the page to acknowledge the pushed event');
    expect(acks.filter((ack) => ack.messageId === pushed.msgId)).toHaveLength(1);
    expect(await shell.session.execute<string>('return document.visibilityState')).toBe('hidden');
  }, 240_000);
});
