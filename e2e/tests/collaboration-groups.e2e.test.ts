import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { openPath, startSignedInShell, startStandIn, type SignedInShell, type StandIn } from '../src/app-fixtures.ts';
import { pasted } from '../src/clipboard.ts';
import { saveScreenshot } from '../src/harness.ts';
import { clickButton, waitForText } from '../src/signin-fixtures.ts';
import { waitUntil, type Session } from '../src/webdriver.ts';

let standIn: StandIn;
let signedIn: SignedInShell | undefined;

interface JournalEntry {
  method: string;
  path: string;
}

beforeAll(async () => {
  // the launch switch: group creation is offered from the start
  standIn = await startStandIn(async () => ['--collaboration-groups']);
});

afterAll(async () => {
  await standIn?.stop();
});

afterEach(async (context) => {
  if (signedIn && context.task.result?.state === 'fail') {
    await saveScreenshot(signedIn.shell.session, `groups-${context.task.name.replace(/\W+/g, '-')}`).catch(
      () => undefined,
    );
  }
  await signedIn?.stop();
  signedIn = undefined;
});

/** Types into the element matching `selector` as the keyboard would. */
async function typeIntoCss(session: Session, selector: string, text: string) {
  const reference = await waitUntil(
    () => session.execute<Record<string, string> | null>('return document.querySelector(arguments[0])', [selector]),
    `the field ${selector}`,
  );
  const element = Object.values(reference)[0];
  const response = await fetch(`${session.url}/element/${element}/value`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ text }),
  });
  if (!response.ok) throw new Error(`typing failed: HTTP ${response.status}`);
}

/** Presses the button with this text as the mouse would: the page may write the clipboard only in a real press. */
async function press(session: Session, text: string) {
  await waitUntil(
    () =>
      session.execute<boolean>(
        `const button = [...document.querySelectorAll('button')].find(
           (b) => b.textContent.trim() === arguments[0] && !b.disabled);
         if (!button) return false;
         document.querySelectorAll('[data-e2e-press]').forEach((b) => b.removeAttribute('data-e2e-press'));
         button.setAttribute('data-e2e-press', '');
         return true;`,
        [text],
      ),
    `the button "${text}"`,
  );
  await session.click(await session.findCss('[data-e2e-press]'));
}

/** Presses the button with this text in the open confirmation dialog. */
async function confirmWith(session: Session, text: string) {
  await waitUntil(
    () =>
      session.execute<boolean>(
        `const button = [...document.querySelectorAll('[role=alertdialog] button')].find(
           (b) => b.textContent.trim() === arguments[0]);
         if (!button) return false;
         button.click();
         return true;`,
        [text],
      ),
    `the confirmation "${text}"`,
  );
}

/** Whether the stand-in still lists the island of this conversation for the user. */
async function listedFor(userNo: string, conversationId: string): Promise<boolean> {
  const samples = await standIn.control<Record<string, { data: { group?: { conversationId?: string } }[] }>>(
    'GET',
    `/samples?userNo=${userNo}`,
  );
  return samples['GET /api/spaces']!.data.some((card) => card.group?.conversationId === conversationId);
}

describe('collaboration groups in the real shell', () => {
  it('Mira creates a group, copies its invite, Theo joins, and she lands in the new group chat once', async () => {
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test');
    const session = signedIn.shell.session;
    await waitUntil(
      () =>
        session.execute<boolean>(
          `const add = document.querySelector('button[aria-label="Add friends"]');
           if (!add) return false;
           add.click();
           return true;`,
        ),
      'the add button',
    );
    await clickButton(session, 'New group');
    await typeIntoCss(session, '[data-testid=group-idea]', 'Old classmates who want to hike again');
    await clickButton(session, 'Preview group');
    await waitForText(session, 'Did I get that right?');
    await clickButton(session, 'Create this group');
    const groupNo = await waitUntil(
      () =>
        session.execute<string | null>(
          "return document.querySelector('[data-testid=group-waiting-room]')?.getAttribute('data-group-no') ?? null",
        ),
      'the waiting room',
    );

    // the room reads the link when it opens, so a press copies it at once
    await waitUntil(
      async () =>
        (await standIn.control<JournalEntry[]>('GET', '/journal')).some((entry) => entry.path.endsWith('/invite')) ||
        null,
      'the invite link',
    );
    await press(session, 'Copy invite link');
    await waitForText(session, 'Copied');
    const link = await pasted(session);
    expect(link).toMatch(/^https:\/\/lurq\.test\/g\/[\w-]+$/);
    await press(session, 'Copy invite link');
    await waitForText(session, 'Copied');
    expect(await pasted(session)).toBe(link);

    // every navigation of the page from here on, to see that the chat opens once
    await session.execute(
      `window.__chatOpens = [];
       for (const name of ['pushState', 'replaceState']) {
         const original = history[name].bind(history);
         history[name] = (state, title, url) => {
           window.__chatOpens.push(String(url));
           return original(state, title, url);
         };
       }`,
    );
    const joined = await standIn.control<{ conversationId: string }>('POST', '/groups/join', {
      groupNo,
      userNo: '100002',
    });
    const chatPath = `/chat/group/${joined.conversationId}`;
    // the chat opens as a page, or beside the list when the window is wide enough for both
    await waitUntil(
      () =>
        session.execute<boolean>('return Boolean(document.querySelector(arguments[0]))', [
          `[data-testid="chat-screen"][data-conversation-id="${joined.conversationId}"]`,
        ]),
      'the new group chat',
      20_000,
    );
    await waitForText(session, 'Old classmates who want to hike again');
    const opens = await session.execute<string[]>('return window.__chatOpens');
    expect(opens.filter((url) => url.includes(chatPath))).toHaveLength(1);
    const journal = await standIn.control<JournalEntry[]>('GET', '/journal');
    expect(journal.filter((entry) => entry.method === 'POST' && entry.path === '/api/groups')).toHaveLength(1);
  }, 120_000);
  it('Mira takes Theo out of her group from its settings, then leaves it; the list shows each change', async () => {
    const waiting = await standIn.control<{ groupNo: string }>('POST', '/groups/waiting', {
      ownerUserNo: '100001',
      title: 'Trail club',
    });
    const { conversationId } = await standIn.control<{ conversationId: string }>('POST', '/groups/join', {
      groupNo: waiting.groupNo,
      userNo: '100002',
    });
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test');
    const session = signedIn.shell.session;
    await openPath(session, `/chat/group/${conversationId}`);
    await waitUntil(
      () =>
        session.execute<boolean>(
          `const more = document.querySelector('[data-testid=chat-screen] button[aria-label="More"]');
           if (!more) return false;
           more.click();
           return true;`,
        ),
      'the chat header\'s "More"',
    );
    const removeTheo = '[data-testid=collaboration-group-manage] button[aria-label="Remove Theo"]';
    await waitUntil(
      () => session.execute<boolean>('return Boolean(document.querySelector(arguments[0]))', [removeTheo]),
      'the group page with Theo',
    );
    await waitForText(session, 'Trail club');
    await session.execute('document.querySelector(arguments[0]).click()', [removeTheo]);
    await confirmWith(session, 'Remove');
    await waitUntil(
      () => session.execute<boolean>('return !document.querySelector(arguments[0])', [removeTheo]),
      'Theo gone from the page',
    );
    expect(await listedFor('100002', conversationId)).toBe(false);

    await clickButton(session, 'Leave group');
    await confirmWith(session, 'Leave group');
    await waitUntil(
      () =>
        session.execute<boolean>(
          `return location.pathname === '/' && document.querySelectorAll('section[data-space-no]').length > 0 &&
             ![...document.querySelectorAll('section[data-space-no]')].some(
               (card) => card.getAttribute('aria-label') === 'Trail club')`,
        ),
      'the list without Trail club',
      20_000,
    );
    expect(await listedFor('100001', conversationId)).toBe(false);
  }, 120_000);
});
