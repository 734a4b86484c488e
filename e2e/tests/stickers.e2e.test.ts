import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import {
  openPath,
  pageText,
  startSignedInShell,
  startStandIn,
  type SignedInShell,
  type StandIn,
} from '../src/app-fixtures.ts';
import { waitUntil } from '../src/webdriver.ts';

const BOOK_CLUB = 'conv-group-1002';
const CHAT_PATH = `/chat/group/${BOOK_CLUB}`;

interface JournalEntry {
  serial: number;
  method: string;
  path: string;
  status: number;
  body?: unknown;
}

describe('stickers in a chat', () => {
  let standIn: StandIn;
  let signedIn: SignedInShell | null = null;
  let pictures: string;

  const session = () => signedIn!.shell.session;
  const journal = (since = 0) => standIn.control<JournalEntry[]>('GET', `/journal?since=${since}`);
  const lastSerial = async () => (await journal()).at(-1)?.serial ?? 0;
  const bodyOf = (entry: JournalEntry): unknown =>
    typeof entry.body === 'string' ? JSON.parse(entry.body) : entry.body;
  const click = async (selector: string) => session().click(await session().findCss(selector));
  const tileIds = (prefix: string) =>
    session().execute<string[]>(
      `return [...document.querySelectorAll('[data-testid^="${prefix}"]')].map((e) => e.dataset.testid.slice(${prefix.length}))`,
    );

  async function openStickers(tabLabel: string) {
    await openPath(session(), CHAT_PATH);
    await waitUntil(() => session().findCss('[role="textbox"][contenteditable="plaintext-only"]'), 'the composer');
    await click('button[aria-label="Stickers"]');
    await waitUntil(() => session().findCss('[data-testid="stickers-page"]'), 'the stickers page');
    // the panel grows open on a spring: the tab is pressed once it is there
    await waitUntil(
      () =>
        session().execute<boolean | null>(
          `const tab = document.querySelector('[role="tab"][aria-label="${tabLabel}"]'); if (!tab) return null; tab.click(); return tab.getAttribute('aria-selected') === 'true' || null;`,
        ),
      `the tab ${tabLabel}`,
    );
  }

  beforeAll(async () => {
    pictures = await mkdtemp(path.join(tmpdir(), 'lurq-stickers-'));
    for (const name of ['a.png', 'b.png', 'c.png']) {
      await promisify(execFile)('convert', ['-size', '200x200', 'xc:orange', path.join(pictures, name)]);
    }
    standIn = await startStandIn();
    await standIn.control('POST', '/im/agent', { spaceNo: '1002', mode: 'off' });
  });

  afterEach(async () => {
    await signedIn?.stop();
    signedIn = null;
    await standIn.control('POST', '/memes/config', {});
  });

  afterAll(async () => {
    await standIn?.stop();
    if (pictures) await rm(pictures, { recursive: true, force: true });
  });

  it('shows the built-in group from the program itself when the catalogue cannot be had, and sends meme 71', async () => {
    await standIn.control('POST', '/memes/config', { failures: { default: 503 } });
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test');
    await openStickers('Sticker set 1');
    const ids = await waitUntil(async () => {
      const found = await tileIds('sticker-meme-');
      return found.length ? found : null;
    }, 'the built-in stickers');
    expect(ids).toEqual(Array.from({ length: 16 }, (_, i) => String(71 + i)));
    const sources = await session().execute<string[]>(
      'return [...document.querySelectorAll(\'[data-testid^="sticker-meme-"] img\')].map((img) => img.src)',
    );
    expect(sources.every((src) => !src.startsWith('http'))).toBe(true);

    const since = await lastSerial();
    await session().execute(`document.querySelector('[data-testid="sticker-meme-71"]').click()`);
    const send = await waitUntil(async () => {
      const found = (await journal(since)).find((e) => e.path === '/api/im/messages/send' && e.status === 200);
      return found ?? null;
    }, 'the sticker send');
    expect((bodyOf(send) as { payload: unknown }).payload).toEqual({ sticker: { source: 'PRESET', memeId: 71 } });
    const bubble = await waitUntil(
      () =>
        session().execute<string | null>(
          'return document.querySelector(\'[data-testid="chat-sticker"] img\')?.src ?? null',
        ),
      'the sticker bubble',
    );
    expect(bubble.startsWith('http')).toBe(false);
    const pictureRequests = (await journal()).filter((e) => e.path.includes('default-3'));
    expect(pictureRequests).toEqual([]);
  }, 180_000);

  it('keeps the order when the server refuses to move a custom sticker to the front', async () => {
    await standIn.control('POST', '/memes/config', { failures: { 'move-to-front': 500 } });
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test');
    await openStickers('My stickers');
    const before = await waitUntil(async () => {
      const found = await tileIds('sticker-custom-');
      const memes = found.filter((id) => /^\d+$/.test(id));
      return memes.length >= 2 ? memes : null;
    }, 'the custom stickers');
    await session().execute(
      `document.querySelector('[data-testid="sticker-custom-${before[1]}"]').dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))`,
    );
    await waitUntil(() => session().findCss('[data-testid="custom-meme-sheet"]'), 'the sticker sheet');
    const move = await session().execute<boolean>(
      "const b = [...document.querySelectorAll('[data-testid=\"custom-meme-sheet\"] *')].find((e) => e.textContent === 'Move to front' && e.closest('[role=button],button')); if (!b) return false; b.closest('[role=button],button').click(); return true;",
    );
    expect(move).toBe(true);
    await waitUntil(
      async () => ((await pageText(session())).includes("Couldn't move the sticker") ? true : null),
      'the failure toast',
    );
    expect((await tileIds('sticker-custom-')).filter((id) => /^\d+$/.test(id))).toEqual(before);
  }, 180_000);

  it('adds nothing on the desktop: the first of 3 pictures fails and the other 2 stay unprocessed', async () => {
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test');
    await openStickers('My stickers');
    await waitUntil(() => session().findCss('[data-testid="sticker-custom-add"]'), 'the add tile');
    const since = await lastSerial();
    const input = await session().findCss('[data-testid="sticker-custom-input"]');
    await session().sendKeys(input, ['a.png', 'b.png', 'c.png'].map((n) => path.join(pictures, n)).join('\n'));
    const text = await waitUntil(async () => {
      const shown = await pageText(session());
      return shown.includes('not processed') ? shown : null;
    }, 'the summary');
    expect(text).toContain('3 pictures not added, 0 added');
    expect(text).toContain("Couldn't add the sticker: 1 picture");
    expect(text).toContain('2 pictures not processed');
    expect((await journal(since)).filter((e) => e.path.startsWith('/api/meme/custom/upload-session'))).toEqual([]);
  }, 180_000);
});
