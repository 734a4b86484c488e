import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  openPath,
  pageText,
  resizeWindow,
  settledPath,
  rightClickAt,
  startSignedInShell,
  startStandIn,
  type SignedInShell,
  type StandIn,
} from '../src/app-fixtures.ts';
import { saveScreenshot } from '../src/harness.ts';
import { waitUntil, type Session } from '../src/webdriver.ts';

const MIRA = '100001';
const THEO = '100002';
const BOOK_CLUB = 'conv-group-1002';
const THEO_PAIR = 'conv-group-1001';

interface Pins {
  revision: number;
  pinned: Record<string, number>;
}

/** The group rows' conversation ids in the order the list shows them. */
const rowOrder = (session: Session) =>
  session.execute<string[]>(
    'return [...document.querySelectorAll(\'[data-row-kind="group"]\')].map((row) => row.dataset.conversationId)',
  );

const rowText = (session: Session, conversationId: string) =>
  session.execute<string>(
    'return document.querySelector(`[data-conversation-id="${arguments[0]}"]`)?.innerText ?? ""',
    [conversationId],
  );

/** The unread count a group row shows, 0 without a badge. */
const badgeOf = async (session: Session, conversationId: string) =>
  Number(
    await session.execute<string | null>(
      'return document.querySelector(`[data-conversation-id="${arguments[0]}"] [data-unread-count]`)?.innerText ?? "0"',
      [conversationId],
    ),
  );

async function rightClickRow(session: Session, conversationId: string): Promise<void> {
  const point = await session.execute<{ x: number; y: number }>(
    `const box = document.querySelector('[data-conversation-id="' + arguments[0] + '"]').getBoundingClientRect();
     return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };`,
    [conversationId],
  );
  await rightClickAt(session, point.x, point.y);
}

/** Clicks the button (or menu item) whose text is exactly `label`. */
async function clickLabelled(session: Session, label: string): Promise<void> {
  await waitUntil(
    () =>
      session.execute<boolean>(
        `const found = [...document.querySelectorAll('button, [role="menuitem"]')]
           .find((element) => element.innerText.trim() === arguments[0]);
         if (found) found.click();
         return !!found;`,
        [label],
      ),
    `a button "${label}"`,
  );
}

/** Presses a tab of the main tab bar (its unread badge aside). */
const pressTab = (session: Session, label: string) =>
  session.execute(
    `[...document.querySelectorAll('[role="tab"]')].find((tab) => tab.innerText.split('\\n')[0].trim() === arguments[0]).click()`,
    [label],
  );

async function waitForOrder(session: Session, first: string, what: string): Promise<string[]> {
  return waitUntil(async () => {
    const order = await rowOrder(session);
    return order[0] === first ? order : null;
  }, what);
}

describe('the conversation list in the real shell', () => {
  let standIn: StandIn;
  let signedIn: SignedInShell;
  let session: Session;

  beforeAll(async () => {
    standIn = await startStandIn();
    // the octopus keeps quiet, so only the messages of this test reach the list
    for (const spaceNo of ['1001', '1002', '1004']) {
      await standIn.control('POST', '/im/agent', { spaceNo, mode: 'off' }).catch(() => undefined);
    }
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test');
    session = signedIn.shell.session;
    await waitUntil(async () => ((await rowOrder(session)).includes(BOOK_CLUB) ? true : null), 'the rows');
  });

  afterAll(async () => {
    await signedIn?.stop();
    await standIn?.stop();
  });

  it('lifts the island Theo just wrote to, with his message and an unread badge', async () => {
    const before = await badgeOf(session, THEO_PAIR);
    await standIn.control('POST', '/im/send', { userNo: THEO, conversationId: THEO_PAIR, text: 'lunch later?' });
    await waitForOrder(session, THEO_PAIR, 'the pair island on top');
    const row = await waitUntil(async () => {
      const text = await rowText(session, THEO_PAIR);
      return text.includes('lunch later?') ? text : null;
    }, 'the preview');
    expect(row).toBeTruthy();
    expect(await badgeOf(session, THEO_PAIR)).toBe(before + 1);
  });

  it('pins an island from the right-click menu, and the stand-in keeps the pin', async () => {
    await rightClickRow(session, BOOK_CLUB);
    await clickLabelled(session, 'Pin');
    await waitForOrder(session, BOOK_CLUB, 'Book club pinned on top');
    expect(await rowText(session, BOOK_CLUB)).toContain('Pinned');
    const pins = await waitUntil(async () => {
      const stored = await standIn.control<Pins>('GET', `/island-pins?userNo=${MIRA}`);
      return stored.pinned[BOOK_CLUB] !== undefined ? stored : null;
    }, 'the stand-in to hold the pin');
    expect(Object.keys(pins.pinned)).toEqual([BOOK_CLUB]);
  });

  it('follows a pin changed on another device', async () => {
    await standIn.control('POST', '/island-pins', { userNo: MIRA, conversationId: BOOK_CLUB, pinned: false });
    await standIn.control('POST', '/island-pins', { userNo: MIRA, conversationId: 'conv-group-1004', pinned: true });
    await waitForOrder(session, 'conv-group-1004', 'the island pinned elsewhere on top');
    expect(await rowText(session, BOOK_CLUB)).not.toContain('Pinned');
  });

  it('saves the list in light and dark', async () => {
    await saveScreenshot(session, 'conversation-list-light');
    await session.execute("localStorage.setItem('@lurq/color_mode_v1', 'dark')");
    await openPath(session, '/');
    await waitUntil(async () => ((await rowOrder(session)).length > 0 ? true : null), 'the rows after the reload');
    await waitUntil(
      () => session.execute<boolean>("return document.documentElement.style.colorScheme === 'dark'"),
      'the dark colours',
    );
    await saveScreenshot(session, 'conversation-list-dark');
  });

  it('marks everything read after the confirmation', async () => {
    await clickLabelled(session, 'Mark all read');
    await clickLabelled(session, 'Confirm');
    await waitUntil(async () => (await pageText(session)).includes('Everything marked as read') || null, 'the toast');
    await waitUntil(
      () => session.execute<boolean>("return document.querySelectorAll('[data-unread-count]').length === 0"),
      'the badges to go',
    );
  });

  it('comes back where it was scrolled after another tab', async () => {
    for (let n = 0; n < 6; n += 1) {
      await standIn.control('POST', '/spaces', { kind: 'PAIR', userNos: [MIRA, THEO] });
    }
    const list = '[data-conversation-list]';
    await waitUntil(
      () =>
        session.execute<boolean>(
          `const l = document.querySelector('${list}'); return l.scrollHeight > l.clientHeight + 300`,
        ),
      'a list taller than the window',
    );
    await session.execute(`document.querySelector('${list}').scrollTop = 240`);
    await waitUntil(
      () => session.execute<boolean>(`return document.querySelector('${list}').scrollTop === 240`),
      'the scroll',
    );
    await pressTab(session, 'Me');
    await waitUntil(() => session.execute<boolean>(`return document.querySelector('${list}') === null`), 'the Me tab');
    // a tab press while the screen change still runs is ignored, as for a person: wait for it to end
    await session.executeAsync(
      'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()))',
    );
    await pressTab(session, 'Messages');
    const offset = await waitUntil(
      () => session.execute<number | null>(`return document.querySelector('${list}')?.scrollTop || null`),
      'the list again',
    );
    expect(offset).toBe(240);
  });
  it('opens Book club from its row beside the list, as a page once narrow, and Back finds the list where it was', async () => {
    const pid = signedIn.shell.pid;
    await resizeWindow(pid, 1000, 600);
    // islands Theo just wrote to sit above Book club, so reaching its row takes a scroll
    const written: string[] = [];
    for (let n = 0; n < 6; n += 1) {
      const { conversationId } = await standIn.control<{ conversationId: string }>('POST', '/spaces', {
        kind: 'PAIR',
        userNos: [MIRA, THEO],
      });
      await standIn.control('POST', '/im/send', { userNo: THEO, conversationId, text: `hello ${n}` });
      written.push(conversationId);
    }
    await waitUntil(async () => {
      const order = await rowOrder(session);
      const bookClub = order.indexOf(BOOK_CLUB);
      return written.every((id) => order.includes(id) && order.indexOf(id) < bookClub) || null;
    }, 'every island Theo wrote to above Book club');
    const list = '[data-conversation-list]';
    const offset = await waitUntil(
      () =>
        session.execute<number | null>(
          `const l = document.querySelector('${list}');
           const row = l.querySelector('[data-conversation-id="${BOOK_CLUB}"]');
           const top = row.getBoundingClientRect().top - l.getBoundingClientRect().top + l.scrollTop;
           if (top < 500) return null;
           l.scrollTop = top - 100;
           return l.scrollTop;`,
        ),
      'Book club below the islands Theo wrote to',
    );
    expect(offset).toBeGreaterThan(300);
    const listOffset = () =>
      session.execute<number | null>(`return document.querySelector('${list}')?.scrollTop ?? null`);
    // as a person would: once nothing on its way out covers the row
    const clickBookClub = async () => {
      const row = `${list} [data-conversation-id="${BOOK_CLUB}"]`;
      await waitUntil(
        () =>
          session.execute<boolean>(
            `const row = document.querySelector(arguments[0]); const box = row.getBoundingClientRect();
             return row.contains(document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2)) || null`,
            [row],
          ),
        'Book club’s row uncovered',
      );
      await session.click(await session.findCss(row));
    };
    const chatGone = () =>
      session.execute<boolean>('return !document.querySelector(\'[data-testid="chat-screen"]\') || null');
    const historyRows = () =>
      session.execute<number>(
        `return document.querySelectorAll('[data-testid="chat-screen"][data-conversation-id="${BOOK_CLUB}"] [data-testid="chat-message-row"]').length`,
      );

    await clickBookClub();
    await waitUntil(async () => ((await historyRows()) > 3 ? true : null), 'Book club’s history beside the list');
    await settledPath(session, '/');
    expect(await listOffset()).toBe(offset);

    await resizeWindow(pid, 600, 600);
    await settledPath(session, `/chat/group/${BOOK_CLUB}`);
    await waitUntil(async () => ((await historyRows()) > 3 ? true : null), 'Book club’s history as a page');
    await session.click(await session.findCss('[data-testid="chat-screen"] button[aria-label="Back"]'));
    await settledPath(session, '/');
    await waitUntil(chatGone, 'the chat page to leave');
    expect(await listOffset()).toBe(offset);

    // narrow from the start: the row opens a page, and Back comes back to the same place
    await clickBookClub();
    await settledPath(session, `/chat/group/${BOOK_CLUB}`);
    await waitUntil(async () => ((await historyRows()) > 3 ? true : null), 'the chat page from the row');
    await session.click(await session.findCss('[data-testid="chat-screen"] button[aria-label="Back"]'));
    await settledPath(session, '/');
    await waitUntil(chatGone, 'the chat page to leave again');
    expect(await listOffset()).toBe(offset);
  });
});
