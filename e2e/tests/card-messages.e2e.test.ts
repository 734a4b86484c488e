import { describe, expect, it } from 'vitest';
import { openPath } from '../src/app-fixtures.ts';
import { pasted } from '../src/clipboard.ts';
import { shellPerRow } from '../src/shell-per-row.ts';
import { waitForText } from '../src/signin-fixtures.ts';
import { waitUntil, type Session } from '../src/webdriver.ts';

const MIRA = '100001';
const BOOK_CLUB = 'conv-group-1002';
const COMPOSER = '[role="textbox"][contenteditable="plaintext-only"]';
const THEO = '100002';
const CARD = '[data-card-message="groupInvite"]';
const COPY = `${CARD} [data-card-button="copy"]`;

interface JournalEntry {
  serial: number;
  method: string;
  path: string;
  query?: Record<string, string>;
}

const rows = shellPerRow('card-messages');
const standIn = () => rows.standIn();

/** Waits for a toast with this text. */
const toastShown = (session: Session, text: string) =>
  waitUntil(
    () =>
      session.execute<true | null>(
        "return [...document.querySelectorAll('[role=status]')].some((t) => t.innerText.trim() === arguments[0]) || null",
        [text],
      ),
    `the toast "${text}"`,
  );

/** Presses the card's copy button with the mouse once it can be pressed: the page may write the clipboard only then. */
async function pressCopy(session: Session) {
  await waitUntil(
    () => session.execute<boolean>('return document.querySelector(arguments[0])?.disabled === false', [COPY]),
    'the copy button to be enabled',
  );
  await session.click(await session.findCss(COPY));
}

/** The groups calls since `serial`, as "METHOD path" ("!" after a link made anew). */
async function groupCalls(since: number): Promise<string[]> {
  const journal = await standIn().control<JournalEntry[]>('GET', `/journal?since=${since}`);
  return journal
    .filter((entry) => entry.path.startsWith('/api/groups'))
    .map((entry) => `${entry.method} ${entry.path}${entry.query?.regenerate === 'true' ? '!' : ''}`);
}

const lastSerial = async () => (await standIn().control<JournalEntry[]>('GET', '/journal')).at(-1)?.serial ?? 0;

describe('card messages in the real shell', () => {
  it("the octopus's invitation in a collaboration group copies the group's link, and fails once the group is closed", async () => {
    const waiting = await standIn().control<{ groupNo: string }>('POST', '/groups/waiting', {
      ownerUserNo: MIRA,
      title: 'Trail runners',
    });
    const group = await standIn().control<{ groupNo: string; conversationId: string }>('POST', '/groups/join', {
      groupNo: waiting.groupNo,
      userNo: THEO,
    });
    await standIn().control('POST', '/im/cards/post', {
      conversationId: group.conversationId,
      fixture: 'group_invite',
    });
    const session = (await rows.signIn('mira@lurq.test', '/')).shell.session;
    await openPath(session, `/chat/group/${group.conversationId}`);
    await waitForText(session, 'Invite friends to join us.');

    const since = await lastSerial();
    await pressCopy(session);
    await toastShown(session, 'Copied');
    const link = await pasted(session);
    expect(link).toMatch(/^https:\/\/lurq\.test\/g\/[\w-]+$/);
    // the group and the service's admission are read again before the link, which is the one the group has
    const groupPath = `/api/groups/${group.groupNo}`;
    expect(await groupCalls(since)).toEqual(
      expect.arrayContaining([`GET ${groupPath}`, 'GET /api/groups/availability', `POST ${groupPath}/invite`]),
    );
    await pressCopy(session);
    await toastShown(session, 'Copied');
    expect(await pasted(session)).toBe(link);
    expect((await groupCalls(since)).filter((call) => call.endsWith('!'))).toEqual([]);

    await standIn().control('POST', '/groups/close', { groupNo: group.groupNo });
    const closedSince = await lastSerial();
    await pressCopy(session);
    await toastShown(session, 'Something went wrong. Please try again.');
    const calls = await groupCalls(closedSince);
    expect(calls).toContain(`GET ${groupPath}`);
    expect(calls.filter((call) => call.endsWith('/invite'))).toEqual([]);
  });

  it('an outreach item that asks for the words puts its text into the composer, and nothing is sent', async () => {
    await standIn().control('POST', '/im/cards/post', { conversationId: BOOK_CLUB, fixture: 'outreach_choice' });
    const session = (await rows.signIn('mira@lurq.test', '/')).shell.session;
    await openPath(session, `/chat/group/${BOOK_CLUB}`);
    const item = '[data-card-message="outreachChoiceList"] [data-card-item="i3"]';
    await waitUntil(() => session.findCss(item), 'the item');
    const since = await lastSerial();
    await session.click(await session.findCss(item));
    await waitUntil(
      () =>
        session.execute<true | null>(
          `return document.querySelector('${COMPOSER}')?.innerText.trim() === 'Remind me to' || null`,
        ),
      'the text in the composer',
    );
    const journal = await standIn().control<JournalEntry[]>('GET', `/journal?since=${since}`);
    expect(
      journal.filter((entry) => entry.method === 'POST' && entry.path.startsWith('/api/im/messages/send')),
    ).toEqual([]);
  });

  it('a waiting live card is read only once its row shows in the list, not while it is drawn out of sight', async () => {
    const { messageId } = await standIn().control<{ messageId: string }>('POST', '/im/cards/post', {
      conversationId: BOOK_CLUB,
      fixture: 'reminder',
      deferred: true,
    });
    const { lastSeq } = await standIn().control<{ lastSeq: number }>('POST', '/im/bulk-insert', {
      conversationId: BOOK_CLUB,
      count: 18,
      sender: THEO,
      text: 'text',
    });
    // read up to the newest, so the chat opens at the bottom, the card above the fold
    await standIn().control('POST', '/im/read', { userNo: MIRA, conversationId: BOOK_CLUB, readSeq: lastSeq });
    const session = (await rows.signIn('mira@lurq.test', '/')).shell.session;
    const since = await lastSerial();
    await openPath(session, `/chat/group/${BOOK_CLUB}`);
    await waitForText(session, `text ${lastSeq}`);
    // a wrong read would go out about half a second after the card counted as seen
    await new Promise((resolve) => setTimeout(resolve, 2_000));
    const stateReads = async () =>
      (
        await standIn().control<Array<JournalEntry & { body?: { messageIds?: string[] } }>>(
          'GET',
          `/journal?since=${since}`,
        )
      ).filter((entry) => entry.path.endsWith('/cards/state') && entry.body?.messageIds?.includes(messageId)).length;
    expect(await stateReads()).toBe(0);

    await waitUntil(
      () =>
        session.execute<true | null>(
          `const list = document.querySelector('[data-testid="chat-message-list"]');
           list.scrollTop = Math.max(0, list.scrollTop - 200);
           const card = document.querySelector('[data-attached-card="' + arguments[0] + '"]');
           if (!card) return null;
           const box = card.getBoundingClientRect(), frame = list.getBoundingClientRect();
           return (box.bottom > frame.top && box.top < frame.bottom) || null;`,
          [messageId],
        ),
      'the card scrolled into view',
    );
    await waitUntil(async () => ((await stateReads()) > 0 ? true : null), "the card's state read");
    await waitUntil(
      () =>
        session.execute<true | null>(
          `return document.querySelector('[data-attached-card="' + arguments[0] + '"] [role="switch"]') ? true : null`,
          [messageId],
        ),
      'the card drawn from its state',
    );
  });
});
