import { useEffect } from 'react';
import { showAlert } from '../../ui/alert/alert-store';
import { showToast } from '../../ui/toast/toast-store';
import { t, type ShellFacilities, type UpdateRelease } from '@lurq/core';
import { useCore } from '../feature-api/app-services';
import { getDesktopUpdateDownloadUrl } from './app-version';
import { classifyUpdateFailure, formatUpdateFailureDetail, UPDATE_FAILURE_TEXT_KEYS } from './update-failure';

export const UPDATE_CHECK_DELAY_MS = 8000;

// The shells whose page already started its check: one check per page load, even across remounts.
const checkStarted = new WeakSet<ShellFacilities>();

async function installRelease(shell: ShellFacilities, release: UpdateRelease): Promise<void> {
  showToast(t('desktopUpdate.downloading'));
  try {
    await release.downloadAndInstall();
  } catch (error) {
    const detail = formatUpdateFailureDetail(error);
    const text = t(UPDATE_FAILURE_TEXT_KEYS[classifyUpdateFailure(error)]);
    showAlert(t('desktopUpdate.failedTitle'), detail ? `${text}\n\n${detail}` : text, [
      { text: t('common.ok'), style: 'cancel' },
      { text: t('desktopUpdate.openDownloadPage'), onPress: () => shell.openExternalUrl(getDesktopUpdateDownloadUrl()) },
    ]);
    return;
  }
  try {
    await shell.relaunch();
  } catch {
    showAlert(t('desktopUpdate.installedTitle'), t('desktopUpdate.installedNeedsRestart'), [
      { text: t('common.ok') },
    ]);
  }
}

export async function runDesktopUpdateCheck(shell: ShellFacilities): Promise<void> {
  let release: UpdateRelease | null;
  try {
    release = await shell.checkForUpdate();
  } catch {
    return;
  }
  if (!release) return;
  const notes = typeof release.body === 'string' ? release.body.trim() : '';
  const found = release;
  showAlert(t('desktopUpdate.title', { version: release.version }), notes || t('desktopUpdate.defaultNotes'), [
    { text: t('desktopUpdate.later'), style: 'cancel' },
    { text: t('desktopUpdate.updateNow'), onPress: () => void installRelease(shell, found) },
  ]);
}

/** Offers a newer shell 8 s after the root layout mounts, once per page load. */
export function useDesktopUpdateCheck(): void {
  const { shell } = useCore();
  useEffect(() => {
    if (!shell.isDesktopShell() || checkStarted.has(shell)) return undefined;
    checkStarted.add(shell);
    const timer = setTimeout(() => void runDesktopUpdateCheck(shell), UPDATE_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [shell]);
}
