import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
  dragBetween,
  openPath,
  pageText,
  pressKey,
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

interface SendBody {
  clientMessageId: string;
  messageType: string;
  payload?: { text?: string };
}

// The composer is written into the chat screen; until the chat feature is part of the app there is no place to type.
const hasChatScreen = existsSync(new URL('../../app/src/features/chat/feature.ts', import.meta.url));

describe.skipIf(!hasChatScreen)('writing in a chat', () => {
  let standIn: StandIn;
  let signedIn: SignedInShell;
  let pictures: string;

  const session = () => signedIn.shell.session;
  const journalSince = async (serial: number) =>
    (await standIn.control<JournalEntry[]>('GET', `/journal?since=${serial}`)).filter(
      (entry) => entry.method === 'POST' && entry.path.startsWith('/api/im/messages/send') && entry.status === 200,
    );
  const lastSerial = async () => (await standIn.control<JournalEntry[]>('GET', '/journal')).at(-1)?.serial ?? 0;
  const bodyOf = (entry: JournalEntry): unknown =>
    typeof entry.body === 'string' ? JSON.parse(entry.body) : entry.body;
  const mediaIds = () =>
    session().execute<{ id: string; status: string }[]>(
      "return [...document.querySelectorAll('[data-media-id]')].map((e) => ({ id: e.dataset.mediaId, status: e.dataset.mediaStatus }))",
    );
  const typeInComposer = async (text: string) => {
    const editor = await session().findCss('[role="textbox"][contenteditable="plaintext-only"]');
    await session().click(editor);
    await session().sendKeys(editor, text);
  };

  beforeAll(async () => {
    pictures = await mkdtemp(path.join(tmpdir(), 'lurq-composer-'));
    for (const [name, fill] of [
      ['red.png', 'red'],
      ['blue.png', 'blue'],
    ]) {
      await promisify(execFile)('convert', ['-size', '320x240', `xc:${fill}`, path.join(pictures, name!)]);
    }
    standIn = await startStandIn();
    await standIn.control('POST', '/im/agent', { spaceNo: '1002', mode: 'off' });
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test');
  });

  afterAll(async () => {
    await signedIn?.stop();
    await standIn?.stop();
    if (pictures) await rm(pictures, { recursive: true, force: true });
  });

  beforeEach(async () => {
    await openPath(session(), CHAT_PATH);
    await waitUntil(() => session().findCss('[role="textbox"][contenteditable="plaintext-only"]'), 'the composer');
  });

  it('shows a text sent with Enter at once, and the stand-in holds it', async () => {
    const since = await lastSerial();
    await typeInComposer('Chapter four tonight?');
    await pressKey(session(), 'Enter');
    await waitUntil(async () => (await pageText(session())).includes('Chapter four tonight?'), 'the bubble');
    expect(await session().execute<string>('return document.querySelector(\'[role="textbox"]\').textContent')).toBe('');
    const sent = await waitUntil(async () => {
      const entries = await journalSince(since);
      return entries.length ? entries : null;
    }, 'the send to reach the stand-in');
    const texts = sent.flatMap((entry) => {
      const body = bodyOf(entry) as SendBody | { messages: SendBody[] };
      return 'messages' in body ? body.messages : [body];
    });
    expect(texts.map((message) => message.payload?.text)).toEqual(['Chapter four tonight?']);
  }, 120_000);

  it('sends two pictures and a caption as one batch, in the order they were dragged into', async () => {
    const input = await session().findCss('[data-testid="composer-media-input"]');
    await session().sendKeys(input, [path.join(pictures, 'red.png'), path.join(pictures, 'blue.png')].join('\n'));
    const uploaded = await waitUntil(async () => {
      const items = await mediaIds();
      return items.length === 2 && items.every((item) => item.status === 'ready') ? items : null;
    }, 'both pictures to upload');
    const [first, second] = uploaded.map((item) => item.id);

    // the second picture is dragged in front of the first
    const cells = await session().execute<{ x: number; y: number }[]>(
      "return [...document.querySelectorAll('[data-media-id]')].map((e) => { const r = e.getBoundingClientRect(); return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) }; })",
    );
    await dragBetween(session(), cells[1]!, { x: cells[0]!.x - 20, y: cells[0]!.y });
    await waitUntil(
      async () => ((await mediaIds()).map((item) => item.id).join() === [second, first].join() ? true : null),
      'the pictures to swap places',
    );

    const since = await lastSerial();
    await typeInComposer('Our covers');
    await pressKey(session(), 'Enter');
    const [batch, ...others] = await waitUntil(async () => {
      const entries = await journalSince(since);
      return entries.length ? entries : null;
    }, 'the batch to reach the stand-in');
    expect(others).toEqual([]);
    expect(batch!.path).toBe('/api/im/messages/sendBatch');
    const { messages } = bodyOf(batch!) as { messages: SendBody[] };
    expect(messages.map((message) => [message.clientMessageId, message.messageType])).toEqual([
      [second, 'IMAGE'],
      [first, 'IMAGE'],
      [expect.any(String), 'TEXT'],
    ]);
    expect(messages[2]!.payload?.text).toBe('Our covers');
    await waitUntil(async () => ((await mediaIds()).length === 0 ? true : null), 'the composer to clear');
  }, 120_000);
});
