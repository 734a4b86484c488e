import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  openPath,
  pageText,
  pressKey,
  renderedPath,
  startSignedInShell,
  startStandIn,
  type SignedInShell,
  type StandIn,
} from '../src/app-fixtures.ts';
import { Desktop, type WindowInfo } from '../src/desktop.ts';
import { makeDataDir, removeDataDir, requestWindowClose } from '../src/harness.ts';
import { NotificationServer, sampleIcon } from '../src/tray-fixtures.ts';
import { waitUntil, type Session } from '../src/webdriver.ts';

const MIRA = '100001';
const BOOK_CLUB = 'conv-group-1002';
const COMPOSER = '[data-testid="chat-screen"] [role="textbox"][contenteditable="plaintext-only"]';
const AGENT_INPUT = '[data-testid="big-octopus-input"]';
/** The stand-in agent's canned answers in island chats. */
const REPLIES = /Got it!|That sounds lovely|Noted!|Ooh, good question|Ha! You always/;

const statusLine = (session: Session) =>
  session.execute<string | null>(
    'return document.querySelector(\'[data-testid="chat-screen"] [data-testid="agent-status-line"]\')?.textContent ?? null',
  );
const count = (session: Session, selector: string) =>
  session.execute<number>('return document.querySelectorAll(arguments[0]).length', [selector]);

async function typeAndSend(session: Session, selector: string, text: string): Promise<void> {
  const input = await waitUntil(() => session.findCss(selector), 'the composer');
  await session.click(input);
  await session.sendKeys(input, text);
  await pressKey(session, 'Enter');
}

describe('the agent in island chats and in its own conversation', () => {
  let desktop: Desktop;
  let standIn: StandIn;
  let notifications: NotificationServer;
  let signedIn: SignedInShell;
  let recordDir: string;
  let icon: WindowInfo;
  const session = () => signedIn.shell.session;

  beforeAll(async () => {
    desktop = await Desktop.start({ windowManager: true, tray: true });
    standIn = await startStandIn();
    recordDir = await makeDataDir();
    notifications = await NotificationServer.start(path.join(recordDir, 'notifications.jsonl'));
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test', '/', { env: desktop.env });
    icon = await waitUntil(() => desktop.trayIcon(), 'the tray icon');
  });

  afterAll(async () => {
    await signedIn?.stop();
    await notifications?.stop();
    if (recordDir) await removeDataDir(recordDir);
    await standIn?.stop();
    await desktop?.stop();
  });

  it('shows the agent reading in the private chat, then typing, then its reply', async () => {
    // long enough that each hint stays on screen a while: the start comes after half of it
    await standIn.control('POST', '/im/agent', { spaceNo: '1002', mode: 'reply', delayMs: 6000 });
    const conversations = await standIn.control<Array<{ conversationId: string; type: string; spaceNo: string }>>(
      'GET',
      `/im/conversations?userNo=${MIRA}`,
    );
    const privateChat = conversations.find((c) => c.type === 'DIRECT_AI' && c.spaceNo === '1002')!.conversationId;
    await openPath(session(), `/chat/dm/${privateChat}`);
    await typeAndSend(session(), COMPOSER, 'What should we read next?');
    await waitUntil(async () => ((await statusLine(session()))?.endsWith('is reading…') ? true : undefined), 'reading');
    await waitUntil(async () => ((await statusLine(session()))?.endsWith('is typing…') ? true : undefined), 'typing');
    await waitUntil(
      async () => (/is (reading|typing)…$/.test((await statusLine(session())) ?? '') ? undefined : true),
      'the hint to go with the reply',
    );
    expect(await pageText(session())).toMatch(REPLIES);

    // a run of the agent reports what it is doing, in its own words, until it ends
    const step = (kind: string, sequence: number, text?: string) =>
      standIn.control('POST', '/im/agent-activity', {
        conversationId: privateChat,
        runId: 'run-1',
        sequence,
        kind,
        text,
        fallbackText: 'Working on it',
      });
    await step('start', 1, '{name} is looking through the shelf');
    await waitUntil(
      async () => ((await statusLine(session()))?.endsWith('is looking through the shelf') ? true : undefined),
      'the activity',
    );
    await step('end', 2);
    await waitUntil(
      async () => ((await statusLine(session()))?.includes('looking through') ? undefined : true),
      'the activity to end',
    );
  });

  it('shows the agent typing in Book club, then its reply', async () => {
    await standIn.control('POST', '/im/agent', { spaceNo: '1002', mode: 'reply', delayMs: 4000 });
    await openPath(session(), `/chat/group/${BOOK_CLUB}`);
    await typeAndSend(session(), COMPOSER, 'Who picks the next book?');
    await waitUntil(async () => ((await statusLine(session()))?.endsWith('is typing…') ? true : undefined), 'typing');
    await waitUntil(async () => (REPLIES.test(await pageText(session())) ? true : undefined), 'the reply');
    await waitUntil(
      async () => (((await statusLine(session())) ?? '').endsWith('is typing…') ? undefined : true),
      'the hint to go',
    );
  });

  it('opens the agent conversation from the list and exchanges two messages', async () => {
    await openPath(session(), '/');
    const entry = await waitUntil(() => session().findCss('[data-testid="big-octopus-entry"]'), 'the entry row');
    await session().click(entry);
    await waitUntil(async () => ((await renderedPath(session())) === '/chat/big-octopus' ? true : undefined), 'route');
    for (const [index, text] of ['Hello Viz!', 'How are you today?'].entries()) {
      await typeAndSend(session(), AGENT_INPUT, text);
      await waitUntil(async () => ((await pageText(session())).includes(text) ? true : undefined), 'my message');
      await waitUntil(
        async () =>
          (await count(session(), '[data-testid="big-octopus-agent-message"]')) >= index + 1 ? true : undefined,
        'the agent’s answer',
      );
    }
    expect(await count(session(), '[data-testid="big-octopus-own-message"]')).toBe(2);
  });

  it('with the window hidden, an agent message toasts once without a tray alert, and the toast opens it', async () => {
    // toasts name the sender only once private mode is known
    await waitUntil(
      async () =>
        (
          JSON.parse(await session().execute<string>('return window.__LURQ_INSPECT__()')) as {
            stores: { privateMode?: { ready: boolean } };
          }
        ).stores.privateMode?.ready === true
          ? true
          : undefined,
      'private mode',
    );
    await openPath(session(), '/');
    await waitUntil(() => session().findCss('[data-testid="big-octopus-entry"]'), 'the entry row');
    await requestWindowClose(signedIn.shell.pid, 'Lurq', desktop.env);
    await waitUntil(
      async () => !(await desktop.windowByRole(signedIn.shell.pid, 'main'))?.viewable,
      'the window to hide',
    );
    await standIn.control('POST', '/big-octopus/agent-messages', { userNo: MIRA, text: 'Good morning, Mira!' });
    const [toast] = await waitUntil(async () => {
      const sent = await notifications.notifications();
      return sent.length > 0 ? sent : undefined;
    }, 'the toast');
    expect(toast).toMatchObject({ summary: 'Viz Uder', body: 'Good morning, Mira!' });
    expect(await sampleIcon(desktop, icon, 2000)).not.toContain(false);
    expect(await notifications.notifications()).toHaveLength(1);

    await notifications.click(toast!.id);
    await waitUntil(
      async () => ((await desktop.windowByRole(signedIn.shell.pid, 'main'))?.viewable ? true : undefined),
      'the main window',
    );
    // a toast refreshes the conversation before it opens it
    await waitUntil(
      async () => ((await renderedPath(session())) === '/chat/big-octopus' ? true : undefined),
      'the agent conversation',
      30_000,
    );
  });
});
