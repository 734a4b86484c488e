import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  openPath,
  pressKey,
  resizeWindow,
  settledPath,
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
const CHAT_PATH = `/chat/group/${BOOK_CLUB}`;

interface ConversationFacts {
  conversationId: string;
  lastSeq: number;
}

/** Where a message row sits on screen, by its sequence number. */
const ROW_TOP = `const row = document.querySelector('[data-testid="chat-message-row"][data-seq="' + arguments[0] + '"]');
  return row ? row.getBoundingClientRect().top : null;`;

/** The list's scroll facts. */
const LIST = `const list = document.querySelector('[data-testid="chat-message-list"]');
  if (!list) return null;
  const seqs = [...list.querySelectorAll('[data-testid="chat-message-row"][data-seq]')].map((r) => Number(r.dataset.seq));
  const box = list.getBoundingClientRect();
  const visible = [...list.querySelectorAll('[data-testid="chat-message-row"][data-seq]')].filter((r) => {
    const b = r.getBoundingClientRect();
    return b.top >= box.top && b.bottom <= box.bottom;
  }).map((r) => Number(r.dataset.seq));
  return { top: list.scrollTop, fromEnd: list.scrollHeight - list.clientHeight - list.scrollTop,
    minSeq: Math.min(...seqs), maxSeq: Math.max(...seqs), visible };`;

interface ListFacts {
  top: number;
  fromEnd: number;
  minSeq: number;
  maxSeq: number;
  visible: number[];
}

const listFacts = (session: Session) => session.execute<ListFacts | null>(LIST);
const rowTop = (session: Session, seq: number) => session.execute<number | null>(ROW_TOP, [seq]);
const testIdText = (session: Session, id: string) =>
  session.execute<string | null>(`return document.querySelector('[data-testid="${id}"]')?.textContent ?? null`);
const clickTestId = async (session: Session, id: string) =>
  session.click(await session.findCss(`[data-testid="${id}"]`));

describe('the chat screen in the shell', () => {
  let standIn: StandIn;
  let signedIn: SignedInShell;
  let session: Session;
  let firstUnreadSeq = 0;

  beforeAll(async () => {
    standIn = await startStandIn();
    await standIn.control('POST', '/im/agent', { spaceNo: '1002', mode: 'off' });
    const [bookClub] = (await standIn.control<ConversationFacts[]>('GET', `/im/conversations?userNo=${MIRA}`)).filter(
      (conversation) => conversation.conversationId === BOOK_CLUB,
    );
    await standIn.control('POST', '/im/read', { userNo: MIRA, conversationId: BOOK_CLUB, readSeq: bookClub!.lastSeq });
    // ten unread messages from Theo: the unread pill's threshold exactly
    for (let n = 1; n <= 10; n += 1) {
      await standIn.control('POST', '/im/send', { userNo: THEO, conversationId: BOOK_CLUB, text: `unread ${n}` });
    }
    firstUnreadSeq = bookClub!.lastSeq + 1;
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test');
    session = signedIn.shell.session;
  }, 120_000);

  afterAll(async () => {
    await signedIn?.stop();
    await standIn?.stop();
  });

  it('opens Book club in the split pane with its history and the composer', async () => {
    await openPath(session, CHAT_PATH);
    await settledPath(session, '/');
    await waitUntil(
      () =>
        session.execute<boolean>(
          `return !!document.querySelector('[data-testid="chat-screen"][data-conversation-id="${BOOK_CLUB}"]')`,
        ),
      'the chat beside the list',
    );
    const facts = await waitUntil(async () => {
      const now = await listFacts(session);
      return now && now.visible.length > 3 ? now : null;
    }, 'the history rows');
    expect(facts.maxSeq).toBe(firstUnreadSeq + 9);
    expect(facts.fromEnd).toBeLessThanOrEqual(1);
    expect(await testIdText(session, 'chat-title')).toBe('Book club');
    // the composer takes text once the history is in
    await waitUntil(
      () =>
        session.execute<boolean>(
          'return !!document.querySelector(\'[data-testid="chat-screen"] [role="textbox"][contenteditable="plaintext-only"]\')',
        ),
      'the composer',
    );
  }, 60_000);

  it('offers the unread pill on the tenth of ten unread messages and lands on the first of them', async () => {
    expect(await waitUntil(() => testIdText(session, 'chat-unread-jump'), 'the unread pill')).toContain('10');
    await clickTestId(session, 'chat-unread-jump');
    await waitUntil(async () => {
      const facts = await listFacts(session);
      return facts?.visible.includes(firstUnreadSeq) ? facts : null;
    }, 'the first unread message in view');
    expect(await testIdText(session, 'chat-unread-jump')).toBeNull();
    await waitUntil(() => testIdText(session, 'chat-back-to-latest'), 'the back-to-latest pill');
    await clickTestId(session, 'chat-back-to-latest');
    await waitUntil(async () => ((await listFacts(session))!.fromEnd <= 1 ? true : null), 'the newest edge');
  }, 60_000);

  it('scrolls up through older pages without the reading position jumping', async () => {
    const settle = () => session.executeAsync('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))');
    const STEP = 250;
    const first = (await listFacts(session))!;
    let previous: { seq: number; top: number } | null = null;
    let facts = first;
    for (let step = 0; step < 200 && facts.minSeq > first.minSeq - 150; step += 1) {
      await settle();
      facts = (await listFacts(session))!;
      // whatever landed since the last step (an older page) left the rows where they were
      // (scroll offsets are whole pixels and row heights are not: a pixel of rounding on each side)
      if (previous) expect(Math.abs((await rowTop(session, previous.seq))! - previous.top)).toBeLessThanOrEqual(2);
      const seq = facts.visible[Math.floor(facts.visible.length / 2)]!;
      const before = (await rowTop(session, seq))!;
      const moved = Math.min(STEP, facts.top);
      await session.execute(`document.querySelector('[data-testid="chat-message-list"]').scrollTop -= ${STEP}`);
      await settle();
      const after = (await rowTop(session, seq))!;
      expect(Math.abs(after - before - moved)).toBeLessThanOrEqual(2);
      previous = { seq, top: after };
      if (moved < STEP) await new Promise((resolve) => setTimeout(resolve, 300));
    }
    expect(facts.minSeq).toBeLessThanOrEqual(first.minSeq - 150);
  }, 120_000);

  it('keeps still and counts Theo’s message while Mira reads 200 px above the newest one', async () => {
    await session.execute(`const list = document.querySelector('[data-testid="chat-message-list"]');
      list.scrollTop = list.scrollHeight;`);
    await waitUntil(async () => ((await listFacts(session))!.fromEnd <= 1 ? true : null), 'the newest edge');
    await session.execute(`document.querySelector('[data-testid="chat-message-list"]').scrollTop -= 200`);
    await session.executeAsync('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))');
    const before = (await listFacts(session))!;
    const anchor = before.visible[0]!;
    const anchorTop = (await rowTop(session, anchor))!;

    await standIn.control('POST', '/im/send', {
      userNo: THEO,
      conversationId: BOOK_CLUB,
      text: 'are you still reading?',
    });
    expect(await waitUntil(() => testIdText(session, 'chat-new-messages'), 'the new-message counter')).toContain('1');
    await session.executeAsync('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))');
    expect(Math.abs((await rowTop(session, anchor))! - anchorTop)).toBeLessThanOrEqual(1);
    expect((await listFacts(session))!.top).toBe(before.top);

    await clickTestId(session, 'chat-new-messages');
    await waitUntil(async () => ((await listFacts(session))!.fromEnd <= 1 ? true : null), 'the newest edge');
  }, 60_000);

  it.each(['light', 'dark'])(
    'saves screenshots of the chat in %s mode',
    async (mode) => {
      await session.execute("localStorage.setItem('@lurq/color_mode_v1', arguments[0])", [mode]);
      await openPath(session, CHAT_PATH);
      await settledPath(session, '/');
      await waitUntil(
        () => session.execute<boolean>('return document.documentElement.style.colorScheme === arguments[0]', [mode]),
        `the ${mode} colour mode`,
      );
      await waitUntil(async () => ((await listFacts(session))?.visible.length ?? 0) > 3 || null, 'the history rows');
      await saveScreenshot(session, `chat-book-club-${mode}`);
    },
    60_000,
  );

  it('turns the pane into a page when the window narrows; Back and Escape return to the list', async () => {
    await resizeWindow(signedIn.shell.pid, 600, 720);
    await settledPath(session, CHAT_PATH);
    await session.click(await session.findCss('[data-testid="chat-screen"] button[aria-label="Back"]'));
    await settledPath(session, '/');
    expect(await session.execute<boolean>('return !document.querySelector(\'[data-testid="chat-screen"]\')')).toBe(
      true,
    );

    await openPath(session, CHAT_PATH);
    await settledPath(session, CHAT_PATH);
    await waitUntil(() => testIdText(session, 'chat-title'), 'the chat page');
    await pressKey(session, 'Escape');
    await settledPath(session, '/');
  }, 60_000);

  it('leaves the split pane’s chat with Escape', async () => {
    await resizeWindow(signedIn.shell.pid, 1000, 720);
    await openPath(session, CHAT_PATH);
    await settledPath(session, '/');
    await waitUntil(() => testIdText(session, 'chat-title'), 'the chat beside the list');
    await pressKey(session, 'Escape');
    await waitUntil(
      () => session.execute<boolean>('return !document.querySelector(\'[data-testid="chat-screen"]\')'),
      'the pane to empty',
    );
  }, 60_000);
});
