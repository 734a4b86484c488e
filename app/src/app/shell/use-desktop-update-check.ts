import { useEffect } from 'react';
import { showAlert } from '../../ui/alert/alert-store';
import { showToast } from '../../ui/toast/toast-store';
import { isDesktopShell, openExternalUrl, shellFacilities, type UpdateRelease } from '../../ui/shell/shell-facilities';
import { tr } from '../../ui/translate';
import { getDesktopUpdateDownloadUrl } from './app-version';
import { classifyUpdateFailure, formatUpdateFailureDetail, UPDATE_FAILURE_TEXT_KEYS } from './update-failure';

export const UPDATE_CHECK_DELAY_MS = 8000;

// Set on the first mount and never cleared: one check per page load, even across remounts.
let checkStarted = false;

async function installRelease(release: UpdateRelease): Promise<void> {
  showToast(tr('desktopUpdate.downloading'));
  try {
    await release.downloadAndInstall();
  } catch (error) {
    const detail = formatUpdateFailureDetail(error);
    const text = tr(UPDATE_FAILURE_TEXT_KEYS[classifyUpdateFailure(error)]);
    showAlert(tr('desktopUpdate.failedTitle'), detail ? `${text}\n\n${detail}` : text, [
      { text: tr('common.ok'), style: 'cancel' },
      { text: tr('desktopUpdate.openDownloadPage'), onPress: () => openExternalUrl(getDesktopUpdateDownloadUrl()) },
    ]);
    return;
  }
  try {
    await shellFacilities().relaunch();
  } catch {
    showAlert(tr('desktopUpdate.installedTitle'), tr('desktopUpdate.installedNeedsRestart'), [
      { text: tr('common.ok') },
    ]);
  }
}

export async function runDesktopUpdateCheck(): Promise<void> {
  let release: UpdateRelease | null;
  try {
    release = await shellFacilities().checkForUpdate();
  } catch {
    return;
  }
  if (!release) return;
  const notes = typeof release.body === 'string' ? release.body.trim() : '';
  const found = release;
  showAlert(tr('desktopUpdate.title', { version: release.version }), notes || tr('desktopUpdate.defaultNotes'), [
    { text: tr('desktopUpdate.later'), style: 'cancel' },
    { text: tr('desktopUpdate.updateNow'), onPress: () => void installRelease(found) },
  ]);
}

/** Offers a newer shell 8 s after the root layout mounts, once per page load. */
export function useDesktopUpdateCheck(): void {
  useEffect(() => {
    if (!isDesktopShell() || checkStarted) return undefined;
    checkStarted = true;
    const timer = setTimeout(() => void runDesktopUpdateCheck(), UPDATE_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);
}

/** For tests: forget that this page load already checked. */
export function resetDesktopUpdateCheckForTests(): void {
  checkStarted = false;
}
