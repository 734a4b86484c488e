import { afterEach, describe, expect, it, vi } from 'vitest';

import { BRIDGE_GLOBAL, BridgeError, invoke, isDesktopShell, listen, toBridgeError, unlisten } from './bridge';
import {
  checkForUpdate,
  getDesktopShellVersion,
  openExternalLinkChecked,
  openExternalUrl,
  relaunch,
  requestNotificationPermission,
  secureStorageGet,
  secureStorageSet,
  setBadgeCount,
  setOverlayIcon,
} from './facilities';

type Handler = (cmd: string, args: Record<string, unknown>) => unknown;

function installShell(handler: Handler) {
  const calls: Array<[string, Record<string, unknown>]> = [];
  const listeners = new Map<number, { event: string; handler: (e: unknown) => void }>();
  let next = 1;
  const bridge = {
    invoke: vi.fn(async (cmd: string, args: Record<string, unknown>) => {
      calls.push([cmd, args]);
      return handler(cmd, args);
    }),
    listen: (event: string, fn: (e: unknown) => void) => {
      listeners.set(next, { event, handler: fn });
      return next++;
    },
    unlisten: (id: number) => listeners.delete(id),
  };
  vi.stubGlobal('window', { [BRIDGE_GLOBAL]: bridge, open: vi.fn() });
  const emit = (event: string, payload: unknown) => {
    for (const entry of listeners.values()) if (entry.event === event) entry.handler({ event, payload });
  };
  return { calls, emit };
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('outside the shell', () => {
  it.each([
    ['no window', undefined],
    ['a browser window', { open: vi.fn() }],
    ['a window with something else under the bridge name', { [BRIDGE_GLOBAL]: { invoke: 'no' } }],
  ])('%s: nothing is a shell and every wrapper answers nothing', async (_name, win) => {
    vi.stubGlobal('window', win);
    expect(isDesktopShell()).toBe(false);
    expect(await getDesktopShellVersion()).toBeNull();
    expect(await checkForUpdate()).toBeNull();
    expect(await requestNotificationPermission()).toBe('denied');
    expect(await relaunch()).toBe(false);
    expect(await secureStorageGet('session')).toBeNull();
    await expect(secureStorageSet('session', 'x')).resolves.toBeUndefined();
    expect(listen('tray://open-conversation', () => undefined)).toBeNull();
    expect(() => unlisten(null)).not.toThrow();
    await expect(invoke('app:version')).rejects.toMatchObject({ code: 'not_in_shell' });
  });

  it('opens external links in a new tab without an opener', () => {
    const open = vi.fn();
    vi.stubGlobal('window', { open });
    openExternalUrl('https://example.com/');
    expect(open).toHaveBeenCalledWith('https://example.com/', '_blank', 'noopener,noreferrer');
  });
});

describe('inside the shell', () => {
  it('calls the facilities by operation name with their arguments', async () => {
    const { calls } = installShell((cmd) => {
      if (cmd === 'app:version') return '1.11.1';
      if (cmd === 'updater:check') return { version: '1.12.0', currentVersion: '1.11.1', body: '', date: 7 };
      return null;
    });
    expect(isDesktopShell()).toBe(true);
    expect(await getDesktopShellVersion()).toBe('1.11.1');
    expect(await checkForUpdate()).toEqual({ version: '1.12.0', currentVersion: '1.11.1', body: '', date: null });
    openExternalUrl('mailto:a@example.com');
    await setBadgeCount(0);
    await setBadgeCount(4.7);
    await setOverlayIcon(new Uint8ClampedArray([250, 81, 81, 255]));
    await setOverlayIcon(null);
    expect(calls).toEqual([
      ['app:version', {}],
      ['updater:check', {}],
      ['opener:open_url', { url: 'mailto:a@example.com' }],
      ['window:set_badge_count', { count: null }],
      ['window:set_badge_count', { count: 4 }],
      ['window:set_overlay_icon', { icon: [250, 81, 81, 255] }],
      ['window:set_overlay_icon', { icon: null }],
    ]);
  });

  it.each([
    ['a bare handler code', 'busy', 'busy'],
    ['a framework error', 'permission_denied: opener:open_url not allowed', 'permission_denied'],
    ['free text', 'Something broke', 'unknown'],
  ])('turns %s into a BridgeError code', async (_name, rejection, code) => {
    installShell(() => Promise.reject(rejection));
    const error = await invoke('desktop_google_login').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(BridgeError);
    expect((error as BridgeError).code).toBe(code);
    expect(toBridgeError(rejection).code).toBe(code);
  });

  it('reports whether a pressed link could be opened', async () => {
    const { calls } = installShell((cmd) => (cmd === 'opener:open_url' ? null : undefined));
    await expect(openExternalLinkChecked('https://example.com/a')).resolves.toBeUndefined();
    expect(calls).toEqual([['opener:open_url', { url: 'https://example.com/a' }]]);
    installShell(() => Promise.reject('open_failed: no handler'));
    await expect(openExternalLinkChecked('https://example.com/a')).rejects.toMatchObject({ code: 'open_failed' });
  });

  it('ignores failures of the quiet wrappers', async () => {
    installShell(() => Promise.reject('permission_denied: nope'));
    expect(await getDesktopShellVersion()).toBeNull();
    expect(await relaunch()).toBe(false);
    expect(() => openExternalUrl('https://example.com')).not.toThrow();
    await expect(secureStorageGet('session')).rejects.toMatchObject({ code: 'permission_denied' });
  });

  it('delivers events to listeners until they unlisten', () => {
    const { emit } = installShell(() => null);
    const seen: unknown[] = [];
    const id = listen<{ conversationId: string }>('tray://open-conversation', (e) => seen.push(e.payload));
    emit('tray://open-conversation', { conversationId: 'c1' });
    emit('tray-preview-data', null);
    unlisten(id);
    emit('tray://open-conversation', { conversationId: 'c2' });
    expect(seen).toEqual([{ conversationId: 'c1' }]);
  });
});
