import { describe, expect, it } from 'vitest';
import { openPath, pressKey } from '../src/app-fixtures.ts';
import { shellPerRow } from '../src/shell-per-row.ts';
import { waitUntil, type Session } from '../src/webdriver.ts';

const MIRA = '100001';
const THEO = '100002';
const BOOK_CLUB = 'conv-group-1002';
const MIRAS_PRIVATE = 'conv-ai-1002-100001';
const SHEET = '[data-testid="private-chat-sheet"]';

interface JournalEntry {
  serial: number;
  method: string;
  path: string;
  status: number;
  body?: unknown;
}

interface SendBody {
  conversationId: string;
}

const rows = shellPerRow('private-sheet');

const journalSince = async (serial: number) =>
  (await rows.standIn().control<JournalEntry[]>('GET', `/journal?since=${serial}`)).filter(
    (entry) => entry.method === 'POST' && entry.status === 200,
  );
const lastSerial = async () => (await rows.standIn().control<JournalEntry[]>('GET', '/journal')).at(-1)?.serial ?? 0;
const bodyOf = (entry: JournalEntry) => (typeof entry.body === 'string' ? JSON.parse(entry.body) : entry.body);
/** The read receipts of Book club since a journal serial, by the sequence they read up to. */
const groupReadsSince = async (serial: number) =>
  (await journalSince(serial))
    .filter((entry) => entry.path === `/api/im/conversations/${BOOK_CLUB}/read`)
    .map((entry) => (bodyOf(entry) as { readSeq: number }).readSeq);

/** The conversation ids of the chat screens on the page, the group's first. */
const chatScreens = (session: Session) =>
  session.execute<string[]>(
    `return [...document.querySelectorAll('[data-testid="chat-screen"]')].map((s) => s.dataset.conversationId);`,
  );
const sheetShows = (session: Session) =>
  session.execute<boolean>(`return !!document.querySelector('${SHEET} [data-testid="chat-screen"]');`);

async function openTheSheet(session: Session): Promise<void> {
  await session.click(await session.findCss('[data-testid="quick-bar-private"]'));
  await waitUntil(() => sheetShows(session).then((shown) => shown || null), 'the private chat in its sheet');
}

describe('the private chat in a sheet over the group chat, in the shell', () => {
  it("Mira talks to the octopus from Book club's quick bar; the group is read only once she closes the sheet", async () => {
    await rows.standIn().control('POST', '/im/agent', { spaceNo: '1002', mode: 'off' });
    await rows.standIn().control('POST', '/launch/settings', {
      userNo: MIRA,
      settings: { quickBar: { customize: { enabled: true } } },
    });
    await rows.standIn().control('POST', '/quick-bar/external', { userNo: MIRA, pinned: ['private'] });
    const signedIn = await rows.signIn('mira@lurq.test');
    const session = signedIn.shell.session;
    await openPath(session, `/chat/group/${BOOK_CLUB}`);
    await waitUntil(() => session.findCss('[data-testid="quick-bar-private"]'), 'the private chip on the quick bar');

    const since = await lastSerial();
    await openTheSheet(session);
    expect(await chatScreens(session)).toEqual([BOOK_CLUB, MIRAS_PRIVATE]);
    const title = await session.execute<string>(
      `return document.querySelector('${SHEET} [data-testid="chat-title"]').textContent;`,
    );
    expect(title).toMatch(/ · Private$/);

    // Theo writes in the group meanwhile; Mira writes to the octopus in the sheet
    const theo = await rows.standIn().control<{ conversationSeq: number }>('POST', '/im/send', {
      userNo: THEO,
      conversationId: BOOK_CLUB,
      text: 'Who picks the next novel?',
    });
    // the composer takes text once the private chat's history is in
    const editor = await waitUntil(
      () => session.findCss(`${SHEET} [role="textbox"][contenteditable="plaintext-only"]`).catch(() => null),
      'the composer in the sheet',
    );
    await session.click(editor);
    await session.sendKeys(editor, 'Octo, which novel should I propose?');
    await pressKey(session, 'Enter');
    const sent = await waitUntil(async () => {
      const sends = (await journalSince(since)).filter((entry) => entry.path.startsWith('/api/im/messages/send'));
      return sends.length ? sends : null;
    }, 'the message to the octopus to reach the stand-in');
    const conversations = sent.flatMap((entry) => {
      const body = bodyOf(entry) as SendBody | { messages: SendBody[] };
      return ('messages' in body ? body.messages : [body]).map((message) => message.conversationId);
    });
    expect(conversations).toEqual([MIRAS_PRIVATE]);
    await waitUntil(
      () =>
        session.execute<boolean>(
          `return document.querySelector('${SHEET}').textContent.includes('Octo, which novel should I propose?');`,
        ),
      'the bubble in the sheet',
    );
    await waitUntil(
      () => session.execute<boolean>(`return document.body.textContent.includes('Who picks the next novel?');`),
      "Theo's message to reach the page under the sheet",
    );
    // the group's entry receipt may land late; none reads Theo's message while the sheet is up
    expect((await groupReadsSince(since)).filter((seq) => seq >= theo.conversationSeq)).toEqual([]);

    await session.click(await session.findCss(`${SHEET} header button[aria-label="Close"]`));
    await waitUntil(() => sheetShows(session).then((shown) => !shown || null), 'the sheet to close');
    await waitUntil(
      async () => ((await groupReadsSince(since)).includes(theo.conversationSeq) ? true : null),
      'the group read up to Theo’s message once the sheet closed',
    );
    expect(await chatScreens(session)).toEqual([BOOK_CLUB]);

    // Escape closes the sheet, not the group chat under it
    await openTheSheet(session);
    await pressKey(session, 'Escape');
    await waitUntil(() => sheetShows(session).then((shown) => !shown || null), 'Escape to close the sheet');
    expect(await chatScreens(session)).toEqual([BOOK_CLUB]);
  });
});
