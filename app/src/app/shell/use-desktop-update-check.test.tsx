import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ShellFacilities, UpdateRelease } from '@lurq/core';
import { useDesktopUpdateCheck, UPDATE_CHECK_DELAY_MS } from './use-desktop-update-check';
import { createTestComposition, TestProvider } from '../composition/test-composition';
import { AlertDialog } from '../../ui/alert/alert-dialog';
import { useAlertDialogStore } from '../../ui/alert/alert-store';
import { useToastStore } from '../../ui/toast/toast-store';

let wrapper: (props: { children: ReactNode }) => ReactNode = ({ children }) => children;

/** A page inside the shell whose facilities answer as given; opened links are recorded. */
function pageInShell(overrides: Partial<ShellFacilities>): { opened: string[] } {
  const opened: string[] = [];
  const { services } = createTestComposition({
    shell: { isDesktopShell: () => true, openExternalUrl: (url) => void opened.push(url), ...overrides },
  });
  wrapper = ({ children }) => <TestProvider services={services}>{children}</TestProvider>;
  return { opened };
}

const release = (body: string | null, install: () => Promise<void> = async () => undefined): UpdateRelease => ({
  version: '1.12.0',
  body,
  downloadAndInstall: install,
});

async function mountAndWait() {
  render(<AlertDialog />, { wrapper });
  const hook = renderHook(() => useDesktopUpdateCheck(), { wrapper });
  await act(async () => {
    await vi.advanceTimersByTimeAsync(UPDATE_CHECK_DELAY_MS);
  });
  return hook;
}

describe('desktop update check', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    cleanup();
    useAlertDialogStore.getState().reset();
    useToastStore.getState().reset();
    vi.useRealTimers();
  });

  it.each([
    ['  ', 'Bug fixes and improvements.'],
    [null, 'Bug fixes and improvements.'],
    ['  Faster start.  ', 'Faster start.'],
  ])('offers the release once, 8 s after mount, with notes %j', async (body, shown) => {
    const check = vi.fn(async () => release(body));
    pageInShell({ checkForUpdate: check });
    const first = await mountAndWait();
    first.unmount();
    renderHook(() => useDesktopUpdateCheck(), { wrapper });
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
    pageInShell({ checkForUpdate: check });
    renderHook(() => useDesktopUpdateCheck(), { wrapper }).unmount();
    renderHook(() => useDesktopUpdateCheck(), { wrapper });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(UPDATE_CHECK_DELAY_MS * 2);
    });
    expect(check).not.toHaveBeenCalled();
  });

  it('explains a failed install by class with the detail and offers the download page', async () => {
    const shell = pageInShell({
      checkForUpdate: async () => release('', async () => Promise.reject(new Error('Permission denied (os error 13)'))),
    });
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
    pageInShell({ checkForUpdate: async () => release('notes'), relaunch });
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
    pageInShell({ checkForUpdate: async () => Promise.reject(new Error('offline')) });
    await mountAndWait();
    expect(useAlertDialogStore.getState().request).toBeNull();
  });
});
