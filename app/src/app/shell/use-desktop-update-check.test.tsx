import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  resetDesktopUpdateCheckForTests,
  useDesktopUpdateCheck,
  UPDATE_CHECK_DELAY_MS,
} from './use-desktop-update-check';
import { AlertDialog } from '../../ui/alert/alert-dialog';
import { useAlertDialogStore } from '../../ui/alert/alert-store';
import { installShellFacilities, type ShellFacilities, type UpdateRelease } from '../../ui/shell/shell-facilities';
import { useToastStore } from '../../ui/toast/toast-store';

function fakeShell(overrides: Partial<ShellFacilities>): ShellFacilities & { opened: string[] } {
  const opened: string[] = [];
  return {
    opened,
    isDesktopShell: () => true,
    openExternalUrl: (url) => opened.push(url),
    getDesktopShellVersion: async () => '1.11.1',
    checkForUpdate: async () => null,
    relaunch: async () => undefined,
    ...overrides,
  };
}

const release = (body: string | null, install: () => Promise<void> = async () => undefined): UpdateRelease => ({
  version: '1.12.0',
  body,
  downloadAndInstall: install,
});

async function mountAndWait() {
  render(<AlertDialog />);
  const hook = renderHook(() => useDesktopUpdateCheck());
  await act(async () => {
    await vi.advanceTimersByTimeAsync(UPDATE_CHECK_DELAY_MS);
  });
  return hook;
}

describe('desktop update check', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    resetDesktopUpdateCheckForTests();
  });
  afterEach(() => {
    cleanup();
    useAlertDialogStore.getState().reset();
    useToastStore.getState().reset();
    installShellFacilities(fakeShell({ isDesktopShell: () => false }));
    vi.useRealTimers();
  });

  it.each([
    ['  ', 'Bug fixes and improvements.'],
    [null, 'Bug fixes and improvements.'],
    ['  Faster start.  ', 'Faster start.'],
  ])('offers the release once, 8 s after mount, with notes %j', async (body, shown) => {
    const check = vi.fn(async () => release(body));
    installShellFacilities(fakeShell({ checkForUpdate: check }));
    const first = await mountAndWait();
    first.unmount();
    renderHook(() => useDesktopUpdateCheck());
    await act(async () => {
      await vi.advanceTimersByTimeAsync(UPDATE_CHECK_DELAY_MS * 2);
    });
    expect(check).toHaveBeenCalledTimes(1);
    expect(screen.getByText('Update available: 1.12.0')).toBeTruthy();
    expect(screen.getByText(shown)).toBeTruthy();
    expect(screen.getByText('Later')).toBeTruthy();
  });

  it('does not check when unmounted before the timer, nor on a later mount', async () => {
    const check = vi.fn(async () => release(null));
    installShellFacilities(fakeShell({ checkForUpdate: check }));
    renderHook(() => useDesktopUpdateCheck()).unmount();
    renderHook(() => useDesktopUpdateCheck());
    await act(async () => {
      await vi.advanceTimersByTimeAsync(UPDATE_CHECK_DELAY_MS * 2);
    });
    expect(check).not.toHaveBeenCalled();
  });

  it('explains a failed install by class with the detail and offers the download page', async () => {
    const shell = fakeShell({
      checkForUpdate: async () => release('', async () => Promise.reject(new Error('Permission denied (os error 13)'))),
    });
    installShellFacilities(shell);
    await mountAndWait();
    await act(async () => {
      fireEvent.click(screen.getByText('Update now'));
    });
    expect(useAlertDialogStore.getState().request).toMatchObject({
      title: 'Update failed',
      message:
        'Installing needs an administrator password. Try again and enter it when macOS asks, or download the latest version from the website.\n\nPermission denied (os error 13)',
    });
    fireEvent.click(screen.getByText('Open download page'));
    expect(shell.opened).toEqual(['https://lurq.app/download']);
  });

  it('restarts after a good install, and asks for a manual restart when that fails', async () => {
    const relaunch = vi.fn(async () => Promise.reject(new Error('no')));
    installShellFacilities(fakeShell({ checkForUpdate: async () => release('notes'), relaunch }));
    await mountAndWait();
    await act(async () => {
      fireEvent.click(screen.getByText('Update now'));
    });
    expect(relaunch).toHaveBeenCalledTimes(1);
    expect(useAlertDialogStore.getState().request).toMatchObject({
      title: 'Update installed',
      message: 'Quit and reopen Lurq to start using the new version.',
    });
  });

  it('ignores a failed check silently', async () => {
    installShellFacilities(fakeShell({ checkForUpdate: async () => Promise.reject(new Error('offline')) }));
    await mountAndWait();
    expect(useAlertDialogStore.getState().request).toBeNull();
  });
});
