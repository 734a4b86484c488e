import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  hasShellBridge,
  openPath,
  pressKey,
  renderedPath,
  rightClickAt,
  settledPath,
  startSignedInShell,
  startStandIn,
  type SignedInShell,
  type StandIn,
} from '../src/app-fixtures.ts';
import { makeDataDir, removeDataDir, saveScreenshot, startShell } from '../src/harness.ts';
import type { Session } from '../src/webdriver.ts';
import { waitUntil } from '../src/webdriver.ts';

const selectedTab = (session: Session) =>
  session.execute<string | null>(
    "return document.querySelector('[role=tab][aria-selected=true]')?.textContent?.trim() ?? null",
  );

const SELECTED_TAB_INDEX =
  "return [...document.querySelectorAll('[role=tab]')].findIndex((tab) => tab.getAttribute('aria-selected') === 'true')";

const clickTab = (session: Session, index: number) =>
  session.execute('document.querySelectorAll("[role=tab]")[arguments[0]].click()', [index]);

let standIn: StandIn;

beforeAll(async () => {
  standIn = await startStandIn();
});

afterAll(async () => {
  await standIn?.stop();
});

describe('an anonymous start', () => {
  it.each(['/', '/me', '/chat/group/1001'])('from %s lands on /login, where Escape does nothing', async (start) => {
    const dataDir = await makeDataDir();
    const shell = await startShell(dataDir);
    try {
      await openPath(shell.session, start);
      await settledPath(shell.session, '/login');
      await pressKey(shell.session, 'Escape');
      await new Promise((resolve) => setTimeout(resolve, 500));
      expect(await renderedPath(shell.session)).toBe('/login');
    } finally {
      await shell.stop();
      await removeDataDir(dataDir);
    }
  });
});

describe('a signed-in start with islands', () => {
  let signedIn: SignedInShell;
  let session: Session;

  beforeAll(async () => {
    signedIn = await startSignedInShell(standIn, 'mira@lurq.test');
    session = signedIn.shell.session;
  });

  afterAll(async () => {
    await signedIn?.stop();
  });

  it('lands on the messages tab and stays there on a restart of the page', async () => {
    expect(await selectedTab(session)).toMatch(/message/i);
    await openPath(session, '/');
    expect(await settledPath(session, '/')).toBe('/');
    expect(await selectedTab(session)).toMatch(/message/i);
  });

  it('stays signed in when the page is reloaded again and again while each start refreshes its token', async () => {
    // Each start rotates the refresh token; a reload in the middle leaves the next start holding the spent one.
    for (let round = 0; round < 5; round += 1) {
      await openPath(session, '/');
      await openPath(session, '/me');
    }
    expect(await settledPath(session, '/me')).toBe('/me');
    await openPath(session, '/');
    expect(await settledPath(session, '/')).toBe('/');
    expect(await selectedTab(session)).toMatch(/message/i);
  });

  const needsBridge = async (skip: (note: string) => void) => {
    if (!(await hasShellBridge(session))) skip('this shell build gives the page no bridge: the shell hooks are off');
  };

  it('goes back from a pushed screen on Escape', async (context) => {
    await needsBridge(context.skip);
    await clickTab(session, 2);
    await settledPath(session, '/me');
    await pressKey(session, 'Escape');
    await settledPath(session, '/');
    expect(await selectedTab(session)).toMatch(/message/i);
  });

  it.for([
    ['the tab bar', false, "document.querySelector('[role=tablist]')"],
    ['a text field', true, 'window.__e2eField'],
  ] as const)('a right click on %s keeps the browser menu: %s', async ([, kept, target], context) => {
    await needsBridge(context.skip);
    await session.execute(`
      const field = document.createElement('input');
      field.style.cssText = 'position:fixed;left:10px;top:10px;width:200px;height:30px;z-index:99999';
      document.body.appendChild(field);
      window.__e2eField = field;
      window.__e2eMenu = [];
      window.addEventListener('contextmenu', (event) => window.__e2eMenu.push(event.defaultPrevented), { once: true });`);
    const point = await session.execute<{ x: number; y: number }>(
      `const box = (${target}).getBoundingClientRect();
       return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };`,
    );
    try {
      await rightClickAt(session, point.x, point.y);
      const prevented = await waitUntil(
        () => session.execute<boolean[] | null>('return window.__e2eMenu.length ? window.__e2eMenu : null'),
        'the context-menu event',
      );
      expect(prevented).toEqual([!kept]);
    } finally {
      await session.execute('window.__e2eField.remove()');
    }
  });

  it.each(['light', 'dark'])('saves screenshots of the main tabs in %s mode', async (mode) => {
    await session.execute("localStorage.setItem('@lurq/color_mode_v1', arguments[0])", [mode]);
    for (const [index, path, name] of [
      [0, '/', 'messages'],
      [1, '/missions', 'missions'],
      [2, '/me', 'me'],
    ] as const) {
      await openPath(session, path);
      await settledPath(session, path);
      await waitUntil(
        () => session.execute<boolean>('return document.documentElement.style.colorScheme === arguments[0]', [mode]),
        `the ${mode} colour mode`,
      );
      expect(await session.execute<number>(SELECTED_TAB_INDEX)).toBe(index);
      await saveScreenshot(session, `main-tabs-${name}-${mode}`);
    }
  });
});
