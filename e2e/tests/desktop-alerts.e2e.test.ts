import { readFile, rm } from 'node:fs/promises';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startSignedInShell, startStandIn, type SignedInShell, type StandIn } from '../src/app-fixtures.ts';
import { Desktop, type WindowInfo } from '../src/desktop.ts';
import { makeDataDir, removeDataDir, requestWindowClose, startShell, type RunningShell } from '../src/harness.ts';
import { IDENTIFIER, NotificationServer, sampleIcon } from '../src/tray-fixtures.ts';
import { waitUntil, type Session } from '../src/webdriver.ts';

const MIRA = '100001';
const THEO = '100002';
const BOOK_CLUB = 'conv-group-1002';

interface Memory {
  stores: {
    conversations?: { status: string; groups: Array<{ conversationId: string; unreadCount: number }> };
    privateMode?: { ready: boolean; settings: unknown };
  };
}

const SEND_PATTERNS = ['/api/im/messages/send', '/api/im/messages/sendBatch'];

interface SentText {
  clientMessageId: string;
  payload?: { text?: string };
}

interface JournalEntry {
  serial: number;
  pattern: string;
  status: number;
  body?: (SentText & { messages?: SentText[] }) | null;
}

const memory = async (session: Session) =>
  JSON.parse(await session.execute<string>('return window.__LURQ_INSPECT__()')) as Memory;

/** What the page keeps of its unconfirmed sends, by conversation (every account's record). */
const keptSends = (session: Session) =>
  session.execute<Record<string, unknown[]>>(
    `const kept = {};
     for (let i = 0; i < localStorage.length; i++) {
       const key = localStorage.key(i);
       if (!key.startsWith('lurq.im.pendingSends.v1:')) continue;
       for (const item of JSON.parse(localStorage.getItem(key)) ?? []) (kept[item.conversationId] ??= []).push(item);
     }
     return kept;`,
  );

/** Waits for `work` at most `ms`; a shell that already ended can keep its driver waiting. */
const within = (ms: number, work: Promise<unknown>) =>
  Promise.race([work, new Promise((resolve) => setTimeout(resolve, ms))]).catch(() => undefined);

async function exitCode(file: string): Promise<number | undefined> {
  const text = await readFile(file, 'utf8').catch(() => '');
  return text.trim() === '' ? undefined : Number(text.trim());
}

describe('a message for Mira while her window sits in the tray, and quitting with a text on its way', () => {
  let desktop: Desktop;
  let standIn: StandIn;
  let notifications: NotificationServer;
  let signedIn: SignedInShell;
  let shell: RunningShell;
  let icon: WindowInfo;
  let exitFile: string;
  let recordDir: string;

  const main = async () => (await desktop.windowByRole(shell.pid, 'main'))!;
  const pointAt = (x: number, y: number) => desktop.xdotool('mousemove', String(x), String(y));
  const pointAway = () => pointAt(40, 40);
  const journal = () => standIn.control<JournalEntry[]>('GET', '/journal');
  const journalSerial = async () => (await journal()).at(-1)?.serial ?? 0;
  /** The texts that reached the stand-in after `since`, singly or in batches, as (client message id, text). */
  const bookClubSends = async (since = 0) =>
    (await journal())
      .filter((entry) => entry.serial > since && SEND_PATTERNS.includes(entry.pattern))
      .flatMap((entry) => entry.body?.messages ?? (entry.body ? [entry.body] : []))
      .map((message) => [message.clientMessageId, message.payload?.text]);
  const bookClubLastSeq = async () =>
    (
      await standIn.control<Array<{ conversationId: string; lastSeq: number }>>(
        'GET',
        `/im/conversations?userNo=${MIRA}`,
      )
    ).find((conversation) => conversation.conversationId === BOOK_CLUB)!.lastSeq;
  const loaded = async () => {
    const { stores } = await memory(shell.session);
    return stores.conversations?.status === 'ready' && stores.privateMode?.ready === true ? true : undefined;
  };
  async function quitFromTray(): Promise<void> {
    await desktop.xdotool('mousemove', String(icon.x + 10), String(icon.y + 10), 'click', '3');
    await waitUntil(
      async () =>
        (await desktop.windowsOf(shell.pid)).some((window) => window.type === 'POPUP_MENU' && window.viewable),
      'the tray menu',
    );
    await desktop.xdotool('key', '--delay', '150', 'Down', 'Down', 'Return');
  }

  beforeAll(async () => {
    desktop = await Desktop.start({ windowManager: true, tray: true });
    standIn = await startStandIn();
    await standIn.control('POST', '/im/agent', { spaceNo: '1002', mode: 'off' });
    recordDir = await makeDataDir();
    notifications = await NotificationServer.start(path.join(recordDir, 'notifications.jsonl'));
    exitFile = path.join(recordDir, 'exit-code');
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test', '/', { env: desktop.env, exitCodeFile: exitFile });
    shell = signedIn.shell;
    icon = await waitUntil(() => desktop.trayIcon(), 'the tray icon');
    await waitUntil(loaded, 'the conversation store and private mode');
  });

  afterAll(async () => {
    // Each step on its own: a shell that already ended must not keep the stand-in or the desktop running.
    const steps = [
      () => shell?.stop(),
      () => signedIn?.stop(),
      () => notifications?.stop(),
      () => (recordDir ? removeDataDir(recordDir) : undefined),
      () => standIn?.stop(),
      () => desktop?.stop(),
    ];
    for (const step of steps) await within(15_000, Promise.resolve().then(step));
  });

  it('blinks the tray, shows the preview on hover and toasts; the toast opens the chat and the focus stops the blink', async () => {
    await requestWindowClose(shell.pid, 'Lurq', desktop.env);
    await waitUntil(async () => !(await main()).viewable, 'the main window to hide');

    await standIn.control('POST', '/im/send', { userNo: THEO, conversationId: BOOK_CLUB, text: 'tea <now> & cake?' });
    const [toast] = await waitUntil(async () => {
      const sent = await notifications.notifications();
      return sent.length > 0 ? sent : undefined;
    }, 'the toast');
    expect(toast).toMatchObject({ app_name: IDENTIFIER, summary: 'Book club', body: 'tea &lt;now&gt; &amp; cake?' });
    const blinking = await sampleIcon(desktop, icon, 2500);
    expect(blinking).toContain(true);
    expect(blinking).toContain(false);

    await pointAt(icon.x + Math.floor(icon.width / 2), icon.y + Math.floor(icon.height / 2));
    await waitUntil(async () => {
      const window = await desktop.windowByRole(shell.pid, 'tray-preview');
      return window?.viewable ? window : undefined;
    }, 'the preview panel');
    await pointAway();
    await waitUntil(
      async () => !(await desktop.windowByRole(shell.pid, 'tray-preview'))?.viewable,
      'the panel to hide',
    );

    // Book club's chat shows: as a page in a narrow window, beside the list in a wide one.
    await notifications.click(toast!.id);
    await waitUntil(async () => (await main()).viewable, 'the main window');
    await waitUntil(
      () =>
        shell.session.execute<true | undefined>(
          'return document.querySelector(`[data-testid="chat-screen"][data-conversation-id="${arguments[0]}"]`) ? true : undefined',
          [BOOK_CLUB],
        ),
      'Book club’s chat',
    );
    await waitUntil(async () => {
      await new Promise((resolve) => setTimeout(resolve, 600));
      return (await sampleIcon(desktop, icon, 1200)).includes(false) ? undefined : true;
    }, 'the blinking to stop');
    expect(await notifications.notifications()).toHaveLength(1);
  });

  it('keeps a text whose send is still out at Quit, ends with 0, and sends it once at the next start', async () => {
    const seqBefore = await bookClubLastSeq();
    // The stand-in holds the next send before taking it, well past the quit.
    await standIn.control('POST', '/im/send-faults', { times: 1, delayBeforeMs: 30_000 });
    const cmid = await shell.session.execute<string>('return window.__LURQ_QUEUE_TEXT__(arguments[0], arguments[1])', [
      BOOK_CLUB,
      'see you at eight',
    ]);
    await rm(exitFile, { force: true });
    await quitFromTray();
    await waitUntil(async () => (await exitCode(exitFile)) !== undefined, 'the shell to end', 10_000);
    expect(await exitCode(exitFile)).toBe(0);
    await within(15_000, shell.stop());

    const mark = await journalSerial();
    shell = await startShell(signedIn.dataDir, [], { env: desktop.env, exitCodeFile: exitFile });
    icon = await waitUntil(() => desktop.trayIcon(), 'the tray icon');
    await waitUntil(loaded, 'the page to start signed in');
    const resent = await waitUntil(async () => {
      const sends = await bookClubSends(mark);
      return sends.length > 0 ? sends : undefined;
    }, 'the kept text to go out again');
    // The same client message id: the stand-in keeps one message however many copies reach it.
    expect(resent[0]).toEqual([cmid, 'see you at eight']);
    await waitUntil(async () => ((await bookClubLastSeq()) === seqBefore + 1 ? true : undefined), 'the message');
    await waitUntil(
      async () => (((await keptSends(shell.session))[BOOK_CLUB] ?? []).length === 0 ? true : undefined),
      'the kept text to clear',
    );
  });

  it('sends a text queued just before Quit, and ends with 0', async () => {
    const seqBefore = await bookClubLastSeq();
    const mark = await journalSerial();
    await shell.session.execute('return window.__LURQ_QUEUE_TEXT__(arguments[0], arguments[1])', [
      BOOK_CLUB,
      'bringing biscuits',
    ]);
    await rm(exitFile, { force: true });
    await quitFromTray();
    await waitUntil(async () => (await exitCode(exitFile)) !== undefined, 'the shell to end', 10_000);
    expect(await exitCode(exitFile)).toBe(0);
    const sent = (await bookClubSends(mark)).filter(([, text]) => text === 'bringing biscuits');
    expect(sent).toHaveLength(1);
    expect(await bookClubLastSeq()).toBe(seqBefore + 1);
  });
});
