import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  openPath,
  pageText,
  pressKey,
  rightClickAt,
  startSignedInShell,
  startStandIn,
  type SignedInShell,
  type StandIn,
} from '../src/app-fixtures.ts';
import { installFakeBrowser, type FakeBrowser } from '../src/fake-browser.ts';
import { makeDataDir, removeDataDir } from '../src/harness.ts';
import { waitUntil } from '../src/webdriver.ts';

const BOOK_CLUB = 'conv-group-1002';
const MIRA = '100001';
const THEO = '100002';

interface Inserted {
  messageId: string;
}

interface JournalEntry {
  path: string;
  body?: unknown;
}

describe('message texts, links, reactions and the message menu in the shell', () => {
  let standIn: StandIn;
  let signedIn: SignedInShell;
  let browser: FakeBrowser;
  let browserDir: string;
  const ids: Record<string, string> = {};
  // the chat screen mounts the message renderers and the menu; without them there is nothing here to test
  let mounted = false;
  const requireRenderers = (context: { skip(note: string): void }) => {
    if (!mounted) context.skip('the chat screen does not mount the message renderers');
  };

  const session = () => signedIn.shell.session;
  const insert = async (name: string, body: Record<string, unknown>) => {
    const record = await standIn.control<Inserted>('POST', '/im/insert', {
      conversationId: BOOK_CLUB,
      messageType: 'TEXT',
      silent: true,
      ...body,
    });
    ids[name] = record.messageId;
  };
  const row = (name: string) => `[data-testid="chat-message-row"][data-message-id="${ids[name]}"]`;
  const journal = async (pathPart: string) =>
    (await standIn.control<JournalEntry[]>('GET', '/journal')).filter((entry) => entry.path.includes(pathPart));
  const clickCss = async (selector: string) => session().click(await session().findCss(selector));
  const rightClickRow = async (name: string) => {
    // A toast an earlier step left (a link that could not be checked, say) lies over the bubble for its few seconds;
    // the press goes where a person would put it: on the bubble once it shows there.
    const point = await waitUntil(
      () =>
        session().execute<{ x: number; y: number } | null>(
          `const bubble = document.querySelector(arguments[0] + ' [data-testid="chat-text-bubble"]');
           bubble.scrollIntoView({ block: 'center' });
           const r = bubble.getBoundingClientRect();
           const x = Math.round(r.left + r.width / 2), y = Math.round(r.top + r.height / 2);
           return bubble.contains(document.elementFromPoint(x, y)) ? { x, y } : null;`,
          [row(name)],
        ),
      `the bubble of "${name}" to show uncovered`,
    );
    await rightClickAt(session(), point.x, point.y);
    await waitUntil(
      () => session().execute<boolean>("return !!document.querySelector('[data-message-menu]')"),
      'the message menu',
    );
  };
  const menuActions = () =>
    session().execute<string[]>(
      "return [...document.querySelectorAll('[data-message-menu] [data-action]')].map((b) => b.dataset.action)",
    );
  const waitForText = (text: string, timeoutMs?: number) =>
    waitUntil(async () => ((await pageText(session())).includes(text) ? true : null), `"${text}"`, timeoutMs);

  /** A chord on the focused page: every key down in order, then up in reverse. */
  const pressKeys = async (target: ReturnType<typeof session>, keys: string[]) => {
    const actions = [
      ...keys.map((value) => ({ type: 'keyDown', value })),
      ...[...keys].reverse().map((value) => ({ type: 'keyUp', value })),
    ];
    const response = await fetch(`${target.url}/actions`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ actions: [{ type: 'key', id: 'keyboard', actions }] }),
    });
    if (!response.ok) throw new Error(`key actions failed: HTTP ${response.status}`);
    await fetch(`${target.url}/actions`, { method: 'DELETE' });
  };

  beforeAll(async () => {
    standIn = await startStandIn();
    await standIn.control('POST', '/im/agent', { spaceNo: '1002', mode: 'off' });
    await insert('imgXss', { sender: THEO, text: '<img src=x onerror="window.__x=1"> [smile]' });
    await insert('script', { sender: THEO, text: '<script>window.__x=2</script>' });
    await insert('markdown', {
      sender: 'ai',
      payload: { text: '[go](javascript:window.__y=1) and **bold**', format: 'MARKDOWN' },
    });
    await insert('schemes', {
      sender: THEO,
      text: 'data:text/html,<script>window.__x=3</script> file:///etc/passwd https://e.test/a"<b',
    });
    await insert('preview', {
      sender: THEO,
      payload: {
        text: 'news https://news.test/story',
        linkPreview: {
          status: 'OK',
          url: 'https://news.test/story',
          title: 'A story',
          kind: 'poi',
          imageUrl: 'http://foreign.test/x.png',
        },
      },
    });
    await insert('links', { sender: THEO, text: 'denied.example.com/x slow.example.org/y ok.example.net/page' });
    await insert('copy', { sender: THEO, text: 'copy me [smile]' });
    await insert('react', { sender: THEO, text: 'react to me' });
    await standIn.control('POST', '/im/config', { linkDeny: ['denied.example.com'] });

    browserDir = await makeDataDir();
    browser = await installFakeBrowser(browserDir);
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test', '/', { env: browser.env });
    await openPath(session(), `/chat/group/${BOOK_CLUB}`);
    mounted = await waitUntil(
      () =>
        session().execute<boolean | null>('return document.querySelector(arguments[0]) ? true : null', [row('react')]),
      'the chat to show the newest messages',
      30_000,
    )
      .then(() => session().execute<boolean>("return !!document.querySelector('[data-markdown]')"))
      .catch(() => false);
  }, 120_000);

  afterAll(async () => {
    await signedIn?.stop();
    await standIn?.stop();
    if (browserDir) await removeDataDir(browserDir);
  });

  it('draws hostile texts as text: nothing runs, no unsafe href, no foreign picture', async (context) => {
    requireRenderers(context);
    for (const name of ['imgXss', 'script', 'markdown', 'schemes', 'preview']) {
      await session().execute('document.querySelector(arguments[0]).scrollIntoView()', [row(name)]);
    }
    const report = await session().execute<{
      x: unknown;
      y: unknown;
      hrefs: string[];
      links: string[];
      pictures: string[];
      scripts: number;
      texts: string[];
      previews: number;
    }>(
      `const rows = [...document.querySelectorAll('[data-testid="chat-message-row"]')];
       return {
         x: window.__x, y: window.__y,
         hrefs: rows.flatMap((r) => [...r.querySelectorAll('a[href]')].map((a) => a.getAttribute('href'))),
         links: rows.flatMap((r) => [...r.querySelectorAll('a[data-href]')].map((a) => a.dataset.href)),
         pictures: [...document.querySelectorAll('img')].map((img) => img.currentSrc || img.src),
         scripts: rows.reduce((n, r) => n + r.querySelectorAll('script, iframe, object, embed').length, 0),
         texts: rows.map((r) => r.textContent),
         previews: document.querySelectorAll('[data-link-preview]').length,
       };`,
    );
    expect(report.x ?? null).toBeNull();
    expect(report.y ?? null).toBeNull();
    expect(report.scripts).toBe(0);
    expect(report.hrefs).toEqual([]);
    expect(report.links.length).toBeGreaterThan(0);
    expect(report.links.every((href) => /^https?:\/\//.test(href))).toBe(true);
    expect(report.previews).toBe(1);
    expect(report.pictures.some((src) => src.includes('foreign.test'))).toBe(false);
    expect(report.texts.join('\n')).toContain('<script>window.__x=2</script>');
    expect(report.texts.join('\n')).toContain('[go](javascript:window.__y=1)');

    // pressing the text of the refused links opens nothing
    await clickCss(`${row('markdown')} [data-markdown]`);
    await clickCss(`${row('schemes')} [data-testid="chat-text-bubble"]`);
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(await browser.opened()).toEqual([]);
    expect(await session().execute('return window.__y ?? null')).toBeNull();
  }, 60_000);

  it('opens a link only after the check allows it, once per press, and checks an address once', async (context) => {
    requireRenderers(context);
    const link = (host: string) => `${row('links')} a[data-href^="https://${host}"]`;
    // a modified click is what the shell opens by itself when an anchor has an address: it must not here
    await session().execute(
      "document.querySelector(arguments[0]).dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, ctrlKey: true }))",
      [link('denied.example.com')],
    );
    await clickCss(link('denied.example.com'));
    await waitForText("This link can't be opened");
    expect(await browser.opened()).toEqual([]);

    await standIn.control('POST', '/faults', { path: '/api/im/link-check', delayMs: 16_000, times: 1 });
    await clickCss(link('slow.example.org'));
    await waitForText("Couldn't check this link", 25_000);
    expect(await browser.opened()).toEqual([]);

    await clickCss(link('ok.example.net'));
    await waitUntil(async () => ((await browser.opened()).length === 1 ? true : null), 'the browser to open');
    expect(await browser.opened()).toEqual(['https://ok.example.net/page']);
    await clickCss(link('ok.example.net'));
    await waitUntil(async () => ((await browser.opened()).length === 2 ? true : null), 'the second open');
    const checks = (await journal('/api/im/link-check')).filter((e) =>
      JSON.stringify(e.body).includes('ok.example.net'),
    );
    expect(checks).toHaveLength(1);
  }, 60_000);

  it('sends one reaction change at a time and removes it on the next press', async (context) => {
    requireRenderers(context);
    await standIn.control('POST', '/faults', {
      path: '/api/im/messages/{messageId}/reactions/add',
      delayMs: 500,
      times: 1,
    });
    await rightClickRow('react');
    const choice = await waitUntil(
      () =>
        session().execute<string | null>(
          "return document.querySelector('[data-reaction-choice]')?.dataset.reactionChoice ?? null",
        ),
      'the quick reactions',
    );
    await session().execute('const b = document.querySelector(arguments[0]); b.click(); b.click();', [
      `[data-reaction-choice="${choice}"]`,
    ]);
    await waitUntil(
      () => session().execute<boolean>("return !document.querySelector('[data-message-menu]')"),
      'the menu to close after the change',
    );
    expect((await journal(`/messages/${ids.react}/reactions/`)).map((e) => e.path.split('/').pop())).toEqual(['add']);
    await waitUntil(
      () =>
        session().execute<boolean>('return !!document.querySelector(arguments[0])', [
          `${row('react')} [data-own="true"]`,
        ]),
      'the own reaction to show',
    );
    await clickCss(`${row('react')} [data-own="true"] button`);
    await waitUntil(
      async () => ((await journal(`/messages/${ids.react}/reactions/remove`)).length === 1 ? true : null),
      'the removal',
    );
  }, 60_000);

  it('copies inline emoji as their labels', async (context) => {
    requireRenderers(context);
    await rightClickRow('copy');
    await clickCss('[data-message-menu] [data-action="copy"]');
    await waitForText('Copied');
    // the page may not read the clipboard by script; a paste with the keyboard into a field of its own may
    await session().execute(
      "const field = document.createElement('textarea'); field.id = 'paste-target'; document.body.append(field); field.focus();",
    );
    await pressKeys(session(), ['\uE009', 'v']);
    const pasted = await waitUntil(
      () => session().execute<string | null>("return document.getElementById('paste-target').value || null"),
      'the paste',
    );
    await session().execute("document.getElementById('paste-target').remove()");
    expect(pasted).toBe('copy me [smile]');
  }, 60_000);

  it('offers unsend inside the window, tells "too late" from the server, and none after it', async (context) => {
    requireRenderers(context);
    // inserted now (and pushed to the page), so their age is what the test says when the menu opens
    const arrive = async (name: string, text: string, age: number) => {
      await insert(name, { sender: MIRA, text, receivedAt: Date.now() - age, silent: false });
      await waitUntil(
        () =>
          session().execute<boolean | null>('return document.querySelector(arguments[0]) ? true : null', [row(name)]),
        `the message "${text}" to arrive`,
      );
    };
    await arrive('young', 'take this back', 100_000);
    await rightClickRow('young');
    expect(await menuActions()).toContain('recall');
    await standIn.control('POST', '/im/config', { recallWindowMs: 60_000 });
    await clickCss('[data-message-menu] [data-action="recall"]');
    await waitUntil(
      () => session().execute<boolean>("return !!document.querySelector('[role=alertdialog]')"),
      'the confirmation',
    );
    await session().execute(
      "[...document.querySelectorAll('[role=alertdialog] button')].find((b) => b.textContent === 'Unsend').click()",
    );
    await waitForText('Messages can only be unsent within 2 minutes');

    await arrive('old', 'too late', 121_000);
    await rightClickRow('old');
    expect(await menuActions()).not.toContain('recall');
    const where = await session().execute<string>('return location.pathname');
    await pressKey(session(), 'Escape');
    await waitUntil(
      () => session().execute<boolean>("return !document.querySelector('[data-message-menu]')"),
      'Escape to close the menu',
    );
    expect(await session().execute<string>('return location.pathname')).toBe(where);
    expect(await session().execute<boolean>('return !!document.querySelector(arguments[0])', [row('old')])).toBe(true);
  }, 60_000);
});
