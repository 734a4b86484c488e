import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openPath, startSignedInShell, startStandIn, type SignedInShell, type StandIn } from '../src/app-fixtures.ts';
import { waitUntil, type Session } from '../src/webdriver.ts';

const BOOK_CLUB = 'conv-group-1002';
const CHAT_PATH = `/chat/group/${BOOK_CLUB}`;

/** The reminder switch of the live card under a message, as the page shows it (null while not drawn). */
const SWITCH_STATE = `const card = document.querySelector('[data-attached-card="' + arguments[0] + '"]');
  const toggle = card && card.querySelector('[role="switch"]');
  return toggle ? toggle.getAttribute('aria-checked') : null;`;

const switchState = (session: Session, messageId: string) => session.execute<string | null>(SWITCH_STATE, [messageId]);

const cardText = (session: Session, selector: string) =>
  session.execute<string | null>('return document.querySelector(arguments[0])?.textContent ?? null', [selector]);

/** The texts of the messages Mira sent in the chat, newest last. */
const myTexts = (session: Session) =>
  session.execute<string[]>(
    `return [...document.querySelectorAll('[data-testid="chat-message-row"][data-role="me"]')].map((r) => r.textContent)`,
  );

describe('cards in the chat, in the shell', () => {
  let standIn: StandIn;
  let signedIn: SignedInShell;
  const session = () => signedIn.shell.session;

  beforeAll(async () => {
    standIn = await startStandIn();
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test', '/');
  });

  afterAll(async () => {
    await signedIn?.stop();
    await standIn?.stop();
  });

  it('a reminder card the agent posts in Book club pauses from its switch, and stays paused when read again', async () => {
    const { messageId } = await standIn.control<{ messageId: string }>('POST', '/im/cards/post', {
      conversationId: BOOK_CLUB,
      fixture: 'reminder',
    });
    await openPath(session(), CHAT_PATH);
    await waitUntil(async () => ((await switchState(session(), messageId)) === 'true' ? true : null), 'the card on');
    const toggle = await session().findCss(`[data-attached-card="${messageId}"] [role="switch"]`);
    await session().click(toggle);
    await waitUntil(async () => ((await switchState(session(), messageId)) === 'false' ? true : null), 'the pause');
    // the chat read afresh shows the card as the stand-in now holds it
    await openPath(session(), '/');
    await openPath(session(), CHAT_PATH);
    await waitUntil(async () => ((await switchState(session(), messageId)) !== null ? true : null), 'the card again');
    expect(await switchState(session(), messageId)).toBe('false');
  });

  it("a reminder suggestion is taken up once: the card marks it and Mira's request goes out", async () => {
    await standIn.control('POST', '/im/cards/post', { conversationId: BOOK_CLUB, fixture: 'reminder_recommend' });
    await openPath(session(), CHAT_PATH);
    const card = '[data-card-message="reminderRecommend"]';
    await waitUntil(() => cardText(session(), card), 'the suggestion card');
    await session().click(await session().findCss(`${card} [data-card-button="adopt"]`));
    await waitUntil(() => cardText(session(), `${card} [data-adoption="adopted"]`), 'the suggestion taken up');
    await waitUntil(
      async () =>
        (await myTexts(session())).some((text) => text?.includes('Remind me to read 20 pages every evening'))
          ? true
          : null,
      "Mira's request in the chat",
    );
    expect(
      await session().execute<number>(`return document.querySelectorAll('${card} [data-card-button="adopt"]').length`),
    ).toBe(0);
  });
});
