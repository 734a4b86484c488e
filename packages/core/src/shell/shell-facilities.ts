import { BridgeError, invoke, isDesktopShell, listen, unlisten } from './bridge.ts';
import type { QuitBridge } from '../im/chat/quit-flush.ts';
import {
  checkForUpdate,
  downloadAndInstallUpdate,
  getDesktopShellVersion,
  openExternalLinkChecked,
  openExternalUrl,
  relaunch,
  secureStorageDelete,
  secureStorageGet,
  secureStorageSet,
} from './facilities.ts';
import { AUTH_SESSION_STORAGE_KEY } from '../auth/session-store.ts';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';

/** A release offered by the shell's updater facility. */
export interface UpdateRelease {
  version: string;
  body?: string | null;
  downloadAndInstall(): Promise<void>;
}

/**
 * What the page asks of the desktop shell. Outside the shell each answer is the browser's or a no-op; the
 * composition root creates one and every screen reaches it through the services.
 */
export interface ShellFacilities {
  isDesktopShell(): boolean;
  /** Opens the URL in the system browser (a new tab in a plain browser); never reports a failure. */
  openExternalUrl(url: string): void;
  /** Opens a link a person pressed in the system browser; rejects when the shell refuses or cannot open it. */
  openExternalLink(url: string): Promise<void>;
  getDesktopShellVersion(): Promise<string | null>;
  checkForUpdate(): Promise<UpdateRelease | null>;
  /** Rejects when the restart could not be asked for. */
  relaunch(): Promise<void>;
  /**
   * The shell's secure storage for the session, or null where the session stays in the page's storage (a plain
   * browser, or a shell without the facility: a store that drops every write would sign the person out at each
   * start). Reads and writes never reject.
   */
  secureSessionStorage(): Promise<KeyValueStorage | null>;
  /** The shell's events and commands for the hand-shake before quitting; null outside the shell. */
  quitBridge(): QuitBridge | null;
}

/**
 * Whether this shell offers secure storage at all (a failing store still counts as offered), and the session text
 * that the probe read on the way: the first read of the session need not ask the shell again.
 */
export async function probeSecureStorage(
  read = secureStorageGet,
): Promise<{ offered: boolean; session?: string | null }> {
  try {
    return { offered: true, session: await read(AUTH_SESSION_STORAGE_KEY) };
  } catch (error) {
    return { offered: !(error instanceof BridgeError && error.code === 'command_not_found') };
  }
}

/** Answers the first read of `key` with `value`, unless something wrote or removed `key` before it. */
export function withFirstRead(storage: KeyValueStorage, key: string, value: string | null): KeyValueStorage {
  let primed = true;
  return {
    getItem(name) {
      if (name !== key || !primed) return storage.getItem(name);
      primed = false;
      return Promise.resolve(value);
    },
    setItem(name, text) {
      if (name === key) primed = false;
      return storage.setItem(name, text);
    },
    removeItem(name) {
      if (name === key) primed = false;
      return storage.removeItem(name);
    },
  };
}

const secureStorage: KeyValueStorage = {
  getItem: (key) => secureStorageGet(key).catch(() => null),
  setItem: (key, value) => secureStorageSet(key, value).catch(() => undefined),
  removeItem: (key) => secureStorageDelete(key).catch(() => undefined),
};

/** The facilities over the shell's bridge; each call answers as the browser would outside the shell. */
export function createShellFacilities(): ShellFacilities {
  return {
    isDesktopShell,
    openExternalUrl: (url) => {
      try {
        openExternalUrl(url);
      } catch {
        // opening a link never reports a failure
      }
    },
    openExternalLink: openExternalLinkChecked,
    getDesktopShellVersion,
    async checkForUpdate() {
      const update = await checkForUpdate();
      return update && { version: update.version, body: update.body, downloadAndInstall: downloadAndInstallUpdate };
    },
    async relaunch() {
      if (!(await relaunch())) throw new Error('restart refused');
    },
    async secureSessionStorage() {
      if (!isDesktopShell()) return null;
      const probe = await probeSecureStorage();
      if (!probe.offered) return null;
      return probe.session === undefined
        ? secureStorage
        : withFirstRead(secureStorage, AUTH_SESSION_STORAGE_KEY, probe.session);
    },
    quitBridge() {
      if (!isDesktopShell()) return null;
      return {
        listen(event, handler) {
          const id = listen(event, (shellEvent) => handler(shellEvent.payload));
          return () => unlisten(id);
        },
        invoke: (command, args) => invoke(command, args),
      };
    },
  };
}
