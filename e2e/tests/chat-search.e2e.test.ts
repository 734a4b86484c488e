import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  API_URL,
  openPath,
  pressKey,
  settledPath,
  startSignedInShell,
  startStandIn,
  type SignedInShell,
  type StandIn,
} from '../src/app-fixtures.ts';
import { waitUntil, type Session } from '../src/webdriver.ts';

const MIRA = '100001';
const THEO = '100002';
const BOOK_CLUB = 'conv-group-1002';
const SEARCH_PATH = `/chat-search/${BOOK_CLUB}`;

interface JournalEntry {
  method: string;
  path: string;
  query: Record<string, string> | string | null;
}

interface Sent {
  messageId: string;
  conversationSeq: number;
}

const exists = (session: Session, selector: string) =>
  session.execute<boolean>('return !!document.querySelector(arguments[0])', [selector]);
const clickCss = async (session: Session, selector: string) => session.click(await session.findCss(selector));

describe('searching a chat and opening a hit in its history', () => {
  let standIn: StandIn;
  let signedIn: SignedInShell;
  let session: Session;
  let target: Sent;
  let neighbour: Sent;

  beforeAll(async () => {
    standIn = await startStandIn();
    await standIn.control('POST', '/im/agent', { spaceNo: '1002', mode: 'off' });
    const send = (text: string) =>
      standIn.control<Sent>('POST', '/im/send', { userNo: THEO, conversationId: BOOK_CLUB, text });
    await send('the line before the hit');
    target = await send('we met at the abc bakery on Sunday');
    neighbour = await send('the line after the hit');
    for (const [name, width, height] of [
      ['angry', 120, 120],
      ['blush', 120, 120],
    ] as const) {
      await standIn.control('POST', '/im/insert', {
        conversationId: BOOK_CLUB,
        sender: THEO,
        messageType: 'IMAGE',
        payloadSchema: 'image.v1',
        payload: { image: { url: `${API_URL}/assets/reactions/${name}.png`, width, height, mime: 'image/png' } },
      });
    }
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test');
    session = signedIn.shell.session;
  }, 120_000);

  afterAll(async () => {
    await signedIn?.stop();
    await standIn?.stop();
  });

  it('asks once for the settled keyword, not for what was typed on the way', async () => {
    await openPath(session, `${SEARCH_PATH}?kind=group`);
    await settledPath(session, SEARCH_PATH);
    const input = await waitUntil(
      async () => ((await exists(session, '[data-testid="chat-search-input"]')) ? true : null),
      'the search field',
    ).then(() => session.findCss('[data-testid="chat-search-input"]'));
    await standIn.control('DELETE', '/journal');
    await session.sendKeys(input, 'ab');
    await new Promise((resolve) => setTimeout(resolve, 200));
    await session.sendKeys(input, 'c');
    await waitUntil(() => exists(session, '[data-testid="chat-search-result"]').then((y) => y || null), 'a hit');
    // a later keystroke would have had its own 300 ms: wait past it before counting
    await new Promise((resolve) => setTimeout(resolve, 700));
    const searches = (await standIn.control<JournalEntry[]>('GET', '/journal')).filter((entry) =>
      entry.path.endsWith('/messages/search'),
    );
    expect(searches).toHaveLength(1);
    expect(JSON.stringify(searches[0]!.query)).toContain('abc');
    const preview = await session.execute<string>(
      'return document.querySelector(\'[data-testid="chat-search-preview"]\').textContent',
    );
    expect(preview).toBe('… at the abc bakery on Sunday');
  }, 60_000);

  it('opens the hit in its history with the accent bar beside it', async () => {
    await clickCss(session, `[data-testid="chat-search-result"][data-seq="${target.conversationSeq}"]`);
    await settledPath(session, `/chat-history/${BOOK_CLUB}`);
    await waitUntil(
      () => exists(session, `[data-history-target] [data-seq="${target.conversationSeq}"]`).then((y) => y || null),
      'the target row',
    );
    const bar = await session.execute<string>(
      "return getComputedStyle(document.querySelector('[data-history-target]')).borderLeftWidth",
    );
    expect(bar).toBe('2px');
    const neighbours = await session.execute<number[]>(
      'return [...document.querySelectorAll(\'[data-testid="chat-history-list"] [data-testid="chat-message-row"]\')].map((r) => Number(r.dataset.seq))',
    );
    expect(neighbours).toEqual(expect.arrayContaining([target.conversationSeq - 1, target.conversationSeq + 1]));
    expect(await exists(session, '[data-testid="chat-history-missing"]')).toBe(false);
  }, 60_000);

  it('reads again a shown message whose edit is announced without its body', async () => {
    const after = await session.execute<string>(
      `return document.querySelector('[data-testid="chat-history-list"] [data-seq="${target.conversationSeq + 1}"]').textContent`,
    );
    expect(after).toContain('the line after the hit');
    await standIn.control('POST', '/im/edit', { messageId: neighbour.messageId, text: 'the line after, edited' });
    await waitUntil(
      () =>
        session.execute<boolean | null>(
          `return document.querySelector('[data-testid="chat-history-list"] [data-seq="${target.conversationSeq + 1}"]')?.textContent.includes('the line after, edited') || null`,
        ),
      'the edit on the history page',
    );
  }, 60_000);

  it('shows the neighbours and says the target is gone once it was deleted for Mira', async () => {
    await standIn.control('POST', '/im/delete-for-me', { userNo: MIRA, messageId: target.messageId });
    await openPath(session, `/chat-history/${BOOK_CLUB}?kind=group&targetSeq=${target.conversationSeq}`);
    await waitUntil(() => exists(session, '[data-testid="chat-history-missing"]').then((y) => y || null), 'the notice');
    const seqs = await session.execute<number[]>(
      'return [...document.querySelectorAll(\'[data-testid="chat-history-list"] [data-testid="chat-message-row"]\')].map((r) => Number(r.dataset.seq))',
    );
    expect(seqs).not.toContain(target.conversationSeq);
    expect(seqs).toEqual(expect.arrayContaining([target.conversationSeq - 1, target.conversationSeq + 1]));
  }, 60_000);

  it('opens from the chat header and Escape returns to the chat', async () => {
    await openPath(session, `/chat/group/${BOOK_CLUB}`);
    await settledPath(session, '/');
    const entry = `[data-testid="chat-screen"][data-conversation-id="${BOOK_CLUB}"] header [aria-label="Search messages"]`;
    await waitUntil(() => exists(session, entry).then((y) => y || null), 'the header search entry');
    await clickCss(session, entry);
    await settledPath(session, SEARCH_PATH);
    await pressKey(session, 'Escape');
    await settledPath(session, '/');
    expect(await exists(session, `[data-testid="chat-screen"][data-conversation-id="${BOOK_CLUB}"]`)).toBe(true);
  }, 60_000);

  it('pages the viewer with the arrow key and Escape closes only the viewer', async () => {
    await openPath(session, `/chat/group/${BOOK_CLUB}`);
    await settledPath(session, '/');
    const photos = `[data-testid="chat-screen"][data-conversation-id="${BOOK_CLUB}"] button[aria-label="Open photo"]`;
    await waitUntil(
      () =>
        session
          .execute<number>('return document.querySelectorAll(arguments[0]).length', [photos])
          .then((n) => n >= 2 || null),
      'the two photos',
    );
    const first = await session.execute<string>(
      'const all = document.querySelectorAll(arguments[0]); all[all.length - 2].setAttribute("data-e2e-first", "1"); return "ok"',
      [photos],
    );
    expect(first).toBe('ok');
    await clickCss(session, '[data-e2e-first]');
    await waitUntil(() => exists(session, '[data-testid="image-preview"]').then((y) => y || null), 'the viewer');
    const index = () =>
      session.execute<string | null>(
        'return document.querySelector(\'[data-testid="image-preview"]\')?.dataset.index ?? null',
      );
    const start = Number(await index());
    await pressKey(session, 'ArrowRight');
    await waitUntil(async () => (Number(await index()) === start + 1 ? true : null), 'the next image');
    await pressKey(session, 'Escape');
    await waitUntil(
      () => exists(session, '[data-testid="image-preview"]').then((y) => !y || null),
      'the viewer to close',
    );
    expect(await settledPath(session, '/')).toBe('/');
    expect(await exists(session, `[data-testid="chat-screen"][data-conversation-id="${BOOK_CLUB}"]`)).toBe(true);
  }, 60_000);
});
