import {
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
 * Inside the shell: the bridge-backed facilities for the shell hooks, and the session kept in secure storage.
 * Runs before the service objects are built. Returns whether the page runs inside the shell.
 */
export function installShell(): boolean {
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
  configureSessionStorage(secureSessionStorage);
  return true;
}
