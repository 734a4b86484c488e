import {
  AUTH_SESSION_STORAGE_KEY,
  BridgeError,
  checkForUpdate,
  configureSessionStorage,
  downloadAndInstallUpdate,
  getDesktopShellVersion,
  isDesktopShell,
  openExternalUrl,
  relaunch,
  secureStorageDelete,
  secureStorageGet,
  secureStorageSet,
  type KeyValueStorage,
} from '@lurq/core';
import { installShellFacilities } from '../../ui/shell/shell-facilities';
import { createShellFacilities } from './shell-adapter';

/** The shell's secure storage as a key-value store that never rejects (a failure reads as absent data). */
export const secureSessionStorage: KeyValueStorage = {
  getItem: (key) => secureStorageGet(key).catch(() => null),
  setItem: (key, value) => secureStorageSet(key, value).catch(() => undefined),
  removeItem: (key) => secureStorageDelete(key).catch(() => undefined),
};

/**
 * Whether this shell offers secure storage at all. A shell without the facility keeps the session in the page's
 * storage: moving it into a store that drops every write would sign the person out at each start.
 */
export async function shellHasSecureStorage(read = secureStorageGet): Promise<boolean> {
  try {
    await read(AUTH_SESSION_STORAGE_KEY);
    return true;
  } catch (error) {
    return !(error instanceof BridgeError && error.code === 'command_not_found');
  }
}

/**
 * Inside the shell: the bridge-backed facilities for the shell hooks, and the session kept in secure storage.
 * Must finish before the service objects are built. Resolves whether the page runs inside the shell.
 */
export async function installShell(): Promise<boolean> {
  if (!isDesktopShell()) return false;
  installShellFacilities(
    createShellFacilities({
      isDesktopShell,
      openExternalUrl,
      getDesktopShellVersion,
      checkForUpdate,
      downloadAndInstallUpdate,
      relaunch,
    }),
  );
  if (await shellHasSecureStorage()) configureSessionStorage(secureSessionStorage);
  return true;
}
