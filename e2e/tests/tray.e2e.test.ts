import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { Desktop, type WindowInfo } from '../src/desktop.ts';
import {
  isAlive,
  makeDataDir,
  removeDataDir,
  requestWindowClose,
  startShell,
  type RunningShell,
} from '../src/harness.ts';
import {
  collectPageEvents,
  IDENTIFIER,
  invokeFromPage,
  NotificationServer,
  pageEvents,
  sampleIcon,
  shellLog,
} from '../src/tray-fixtures.ts';
import { PAGE_ORIGIN } from '../src/app-fixtures.ts';
import { waitUntil } from '../src/webdriver.ts';

const OPEN_EVENT = 'tray://open-conversation';
const FLUSH_EVENT = 'app://flush-before-quit';
// An id that must come back byte for byte: quotes, markup characters, a non-ASCII letter, a line separator.
const ODD_ID = 'd-"2\'<b>&é\u2028';

const payload = (items: number) => ({
  items: Array.from({ length: items }, (_, n) => ({
    conversationId: n === 0 ? ODD_ID : `g-${n}`,
    conversationType: n === 0 ? 'DIRECT_AI' : 'GROUP',
    title: n === 0 ? 'Private chat with Rira' : `Island ${n}`,
    preview: `message ${n}`,
    unreadCount: n + 1,
  })),
  overflow: 0,
  labels: { ignoreAll: 'Ignore all', more: '' },
});

async function exitCode(file: string): Promise<number | undefined> {
  try {
    const text = (await readFile(file, 'utf8')).trim();
    return text === '' ? undefined : Number(text);
  } catch {
    return undefined;
  }
}

const menuShown = async (desktop: Desktop, pid: number) =>
  (await desktop.windowsOf(pid)).some((window) => window.type === 'POPUP_MENU' && window.viewable);

/** Right-clicks the icon and waits for its menu. */
async function openMenu(desktop: Desktop, icon: WindowInfo, pid: number): Promise<void> {
  await desktop.xdotool('mousemove', String(icon.x + 10), String(icon.y + 10), 'click', '3');
  await waitUntil(() => menuShown(desktop, pid), 'the tray menu');
}

/** Chooses the menu's second item, "Quit", with the keyboard. */
async function quitFromTray(desktop: Desktop, icon: WindowInfo, pid: number): Promise<void> {
  await openMenu(desktop, icon, pid);
  await desktop.xdotool('key', '--delay', '150', 'Down', 'Down', 'Return');
}

describe('the tray icon, its menu, its alert and the preview', () => {
  let desktop: Desktop;
  let dataDir: string;
  let shell: RunningShell;
  let icon: WindowInfo;
  let notifications: NotificationServer;
  let exitFile: string;

  const main = async () => (await desktop.windowByRole(shell.pid, 'main'))!;
  const preview = () => desktop.windowByRole(shell.pid, 'tray-preview');
  const invoke = (command: string, args: Record<string, unknown> = {}) => invokeFromPage(shell.session, command, args);
  const pointAt = (x: number, y: number) => desktop.xdotool('mousemove', String(x), String(y));
  const pointAtIcon = () => pointAt(icon.x + Math.floor(icon.width / 2), icon.y + Math.floor(icon.height / 2));
  const pointAway = () => pointAt(40, 40);
  const alert = async (on: boolean, items: number) => {
    expect(await invoke('set_tray_preview', { payload: payload(items) })).toEqual({ ok: true, value: null });
    expect(await invoke('set_tray_alert', { alert: on })).toEqual({ ok: true, value: null });
  };
  /** Turns the alert on with `rows` rows and points at the icon; answers the panel once it shows. */
  const openPanel = async (rows = 2) => {
    await alert(true, rows);
    await pointAtIcon();
    return waitUntil(async () => {
      const window = await preview();
      return window?.viewable ? window : undefined;
    }, 'the preview panel');
  };
  const hideMain = async () => {
    await requestWindowClose(shell.pid, 'Lurq', desktop.env);
    await waitUntil(async () => !(await main()).viewable, 'the main window to hide');
  };

  beforeAll(async () => {
    desktop = await Desktop.start({ windowManager: true, tray: true });
    dataDir = await makeDataDir();
    exitFile = path.join(dataDir, 'exit-code');
    notifications = await NotificationServer.start(path.join(dataDir, 'notifications.jsonl'));
    shell = await startShell(dataDir, [], { env: desktop.env, exitCodeFile: exitFile });
    icon = await waitUntil(() => desktop.trayIcon(), 'the tray icon');
    await collectPageEvents(shell.session, [OPEN_EVENT, FLUSH_EVENT]);
  });

  afterAll(async () => {
    await shell?.stop();
    await notifications?.stop();
    await desktop?.stop();
    await removeDataDir(dataDir);
  });

  it('shows nothing when the pointer passes before the preview page ever loaded', async () => {
    await alert(true, 2);
    await pointAtIcon();
    await pointAway();
    await new Promise((resolve) => setTimeout(resolve, 1000));
    expect((await preview())?.viewable ?? false).toBe(false);
  });

  it('blinks while the alert is on and stops when it is turned off', async () => {
    await alert(true, 2);
    // Both faces must show; on a busy machine a screen grab can take longer than a blink phase.
    const seen = new Set<boolean>();
    await waitUntil(
      async () => {
        for (const looksNormal of await sampleIcon(desktop, icon, 500)) seen.add(looksNormal);
        return seen.size === 2;
      },
      'the icon to blink',
      15_000,
    );
    await invoke('set_tray_alert', { alert: false });
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(await sampleIcon(desktop, icon, 1500)).not.toContain(false);
  });

  it('shows nothing on hover while the alert is off, even with a payload', async () => {
    await alert(false, 2);
    await pointAtIcon();
    await new Promise((resolve) => setTimeout(resolve, 1000));
    expect((await preview())?.viewable ?? false).toBe(false);
    await pointAway();
  });

  // One row is shorter than the size the panel window is created with.
  it.each([
    { rows: 2, shown: 'two rows' },
    { rows: 1, shown: 'one row' },
  ])(
    'opens the panel of $shown above the icon without taking the focus, and hides it after the pointer left',
    async ({ rows }) => {
      const active = await desktop.activeWindow();
      const panel = await openPanel(rows);
      expect(panel.x + panel.width).toBe(icon.x + icon.width);
      expect(panel.y + panel.height).toBe(icon.y);
      expect(panel.netStates).toEqual(expect.arrayContaining(['SKIP_TASKBAR', 'SKIP_PAGER', 'ABOVE']));
      expect(await desktop.activeWindow()).toBe(active);

      await pointAway();
      await waitUntil(async () => !(await preview())?.viewable, 'the panel to hide', 2000);
      await invoke('set_tray_alert', { alert: false });
    },
  );

  it('fits the shown panel to fewer rows, still above the icon', async () => {
    const tall = await openPanel(3);
    expect(tall.y + tall.height).toBe(icon.y);
    expect(await invoke('set_tray_preview', { payload: payload(1) })).toEqual({ ok: true, value: null });
    // Off the icon and back within the delayed hide: the panel stays and its page draws the new rows.
    await pointAway();
    await pointAtIcon();
    const short = await waitUntil(async () => {
      const window = await preview();
      return window?.viewable && window.height < tall.height ? window : undefined;
    }, 'the panel to shrink');
    expect(short.x + short.width).toBe(icon.x + icon.width);
    expect(short.y + short.height).toBe(icon.y);

    await pointAway();
    await waitUntil(async () => !(await preview())?.viewable, 'the panel to hide', 2000);
    await invoke('set_tray_alert', { alert: false });
  });

  it('opens the clicked conversation in the main window and stops the blinking', async () => {
    await hideMain();
    const panel = await openPanel();
    // The first row, inside the panel's 8-pixel margin.
    await pointAt(panel.x + 60, panel.y + 8 + 20);
    await desktop.xdotool('click', '1');
    await waitUntil(async () => (await main()).viewable, 'the main window');
    expect((await preview())?.viewable).toBe(false);
    const opened = (await pageEvents(shell.session)).filter((event) => event.event === OPEN_EVENT);
    expect(opened.map((event) => event.payload)).toEqual([{ conversationId: ODD_ID, conversationType: 'DIRECT_AI' }]);
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(await sampleIcon(desktop, icon, 1200)).not.toContain(false);
    await pointAway();
  });

  it('shows the main window and gives it the focus on a left click, and opens the menu only on a right click', async () => {
    // Minimised rather than hidden: a withdrawn window carries no hints until it is shown again.
    await desktop.xdotool('windowminimize', (await main()).id);
    await waitUntil(async () => (await main()).wmState === 'Iconic', 'the main window to be minimised');
    // An attention request on the unfocused window sets the urgency hint; the focus clears it below.
    expect(await invoke('window:request_user_attention')).toEqual({ ok: true, value: null });
    const urgent = async () => (await desktop.x('xprop', ['-id', (await main()).id, 'WM_HINTS'])).includes('urgency');
    expect(await urgent()).toBe(true);
    await openMenu(desktop, icon, shell.pid);
    expect((await main()).viewable).toBe(false);
    await desktop.xdotool('key', 'Escape');
    await waitUntil(async () => !(await menuShown(desktop, shell.pid)), 'the menu to close');

    await desktop.xdotool('click', '1');
    await waitUntil(async () => (await main()).viewable, 'the main window');
    await waitUntil(
      async () => (await desktop.activeWindow()) === (await main()).id,
      'the main window to get the focus',
    );
    await waitUntil(async () => !(await urgent()), 'the urgency hint to clear');
    expect(await menuShown(desktop, shell.pid)).toBe(false);
    await pointAway();
  });

  it("lays the page's badge into the window icon and takes it out again", async () => {
    const mainWindow = await main();
    const pixel = async (x: number, y: number) => {
      const icons = await desktop.windowIcons(mainWindow.id);
      const icon32 = icons.find((icon) => icon.width === 32)!;
      return icon32.argb[y * 32 + x]! >>> 0;
    };
    const plain = await pixel(24, 24);
    const corner = await pixel(4, 4);
    const badge = Array.from({ length: 4096 }, (_, i) => [0xfa, 0x51, 0x51, 0xff][i % 4]);
    expect(await invoke('window:set_overlay_icon', { icon: badge })).toEqual({ ok: true, value: null });
    await waitUntil(async () => (await pixel(24, 24)) === 0xfffa5151, 'the badge in _NET_WM_ICON');
    expect(await pixel(4, 4)).toBe(corner);
    expect((await invoke('window:set_overlay_icon', { icon: [1, 2, 3] })).ok).toBe(false);
    expect(await invoke('window:set_overlay_icon', { icon: null })).toEqual({ ok: true, value: null });
    await waitUntil(async () => (await pixel(24, 24)) === plain, 'the plain icon');
  });

  it('shows a toast as the application, escaped, and opens its conversation when clicked', async () => {
    const toast = {
      title: 'Reef',
      body: 'a <b>bold</b> & more',
      conversationId: ODD_ID,
      conversationType: 'GROUP',
    };
    expect(await invoke('show_desktop_toast', toast)).toEqual({ ok: true, value: null });
    const [sent] = await notifications.notifications();
    expect(sent).toMatchObject({
      app_name: IDENTIFIER,
      desktop_entry: IDENTIFIER,
      summary: 'Reef',
      body: 'a &lt;b&gt;bold&lt;/b&gt; &amp; more',
      actions: ['default', 'Open'],
      timeout: -1,
    });

    await hideMain();
    const before = (await pageEvents(shell.session)).length;
    await notifications.click(sent!.id);
    await waitUntil(async () => (await main()).viewable, 'the main window');
    const events = (
      await waitUntil(async () => {
        const all = await pageEvents(shell.session);
        return all.length > before ? all : undefined;
      }, 'the open event')
    ).slice(before);
    expect(events).toEqual([{ event: OPEN_EVENT, payload: { conversationId: ODD_ID, conversationType: 'GROUP' } }]);
  });

  it('answers null and logs one warning, without the text, when no notification service runs', async () => {
    await notifications.stop();
    const before = await shellLog(dataDir);
    expect(await invoke('show_desktop_toast', { title: 'Secret title', body: 'secret body' })).toEqual({
      ok: true,
      value: null,
    });
    const added = (await shellLog(dataDir)).slice(before.length);
    expect(added.filter((line) => line.includes('[warning]'))).toHaveLength(1);
    expect(added.join('\n')).toContain('desktop toast show failed');
    expect(added.join('\n')).not.toMatch(/ecret/);
  });

  it('asks the page to flush on Quit and ends with 0 once the page confirmed', async () => {
    await shell.session.execute(
      `window.__LURQ__.listen(arguments[0], (event) =>
         setTimeout(() => window.__LURQ__.invoke('flush_before_quit_done', { token: event.payload.token }), 200));`,
      [FLUSH_EVENT],
    );
    await quitFromTray(desktop, icon, shell.pid);
    await waitUntil(async () => (await exitCode(exitFile)) !== undefined, 'the shell to end', 10_000);
    expect(await exitCode(exitFile)).toBe(0);
    expect(isAlive(shell.pid)).toBe(false);
    const log = await shellLog(dataDir);
    expect(log.some((line) => line.includes('the page flushed; quitting'))).toBe(true);
  });
});

describe('the main window without a notification area', () => {
  let desktop: Desktop;
  let dataDir: string;
  let shell: RunningShell;
  let exitFile: string;

  const main = async () => (await desktop.windowByRole(shell.pid, 'main'))!;

  beforeAll(async () => {
    desktop = await Desktop.start({ windowManager: true });
    dataDir = await makeDataDir();
    exitFile = path.join(dataDir, 'exit-code');
    shell = await startShell(dataDir, [], { env: desktop.env, exitCodeFile: exitFile });
  });

  afterAll(async () => {
    await shell?.stop();
    await desktop?.stop();
    await removeDataDir(dataDir);
  });

  it('is minimised on close until a tray appears, then hides into it, and docks again after the tray restarts', async () => {
    await requestWindowClose(shell.pid, 'Lurq', desktop.env);
    await waitUntil(async () => (await main()).wmState === 'Iconic', 'the window to be minimised');

    for (let round = 0; round < 2; round++) {
      await desktop.startTray();
      const icon = await waitUntil(() => desktop.trayIcon(), 'the icon to dock');
      await desktop.xdotool('mousemove', String(icon.x + 10), String(icon.y + 10), 'click', '1');
      await waitUntil(async () => (await main()).viewable, 'the main window');
      await requestWindowClose(shell.pid, 'Lurq', desktop.env);
      await waitUntil(async () => !(await main()).viewable, 'the window to hide');
      expect((await main()).wmState).not.toBe('Iconic');
      await desktop.stopTray();
      await waitUntil(async () => !(await desktop.trayIcon()), 'the icon to leave with the tray');
    }
  });

  it('quits with 0 after about two seconds when the page never confirms its flush', async () => {
    await desktop.startTray();
    const icon = await waitUntil(() => desktop.trayIcon(), 'the icon to dock');
    // The app answers the flush; a page without the app (here the preview's own page) never does.
    await shell.session.navigate(`${PAGE_ORIGIN}/tray-preview.html`);
    await quitFromTray(desktop, icon, shell.pid);
    await waitUntil(async () => (await exitCode(exitFile)) !== undefined, 'the shell to end', 10_000);
    expect(await exitCode(exitFile)).toBe(0);
    const log = await shellLog(dataDir);
    expect(log.some((line) => line.includes('the page did not confirm its flush'))).toBe(true);
  });
});
