import { invoke, isDesktopShell } from './bridge';

// Thin wrappers over the shell's facilities. Each does nothing (or answers null) outside the shell and never
// throws, except secure storage writes and the updater's install, whose failures the caller must see.

async function quietly<T>(call: () => Promise<T>): Promise<T | null> {
  if (!isDesktopShell()) return null;
  try {
    return await call();
  } catch {
    return null;
  }
}

/**
 * Opens a URL in the system browser (or the system's handler for its scheme) and returns at once. Outside the
 * shell it opens a new tab without an opener link back to the page. Failures are ignored.
 */
export function openExternalUrl(url: string): void {
  if (isDesktopShell()) {
    void invoke('opener:open_url', { url }).catch(() => undefined);
    return;
  }
  if (typeof window !== 'undefined' && typeof window.open === 'function') {
    window.open(url, '_blank', 'noopener,noreferrer');
  }
}

/**
 * Opens a URL in the system browser and reports whether the shell could; outside the shell a new tab without an
 * opener link back (the browser does not say whether it opened).
 */
export async function openExternalLinkChecked(url: string): Promise<void> {
  if (isDesktopShell()) {
    await invoke('opener:open_url', { url });
    return;
  }
  if (typeof window !== 'undefined' && typeof window.open === 'function') {
    window.open(url, '_blank', 'noopener,noreferrer');
  }
}

/** The shell's application version ("1.11.1"), or null outside the shell or when the query fails. */
export async function getDesktopShellVersion(): Promise<string | null> {
  const version = await quietly(() => invoke<unknown>('app:version'));
  return typeof version === 'string' ? version : null;
}

export type NotificationPermission = 'granted' | 'denied';

export async function isNotificationPermissionGranted(): Promise<boolean> {
  return (await quietly(() => invoke<unknown>('notification:is_permission_granted'))) === true;
}

export async function requestNotificationPermission(): Promise<NotificationPermission> {
  const answer = await quietly(() => invoke<unknown>('notification:request_permission'));
  return answer === 'granted' ? 'granted' : 'denied';
}

export async function sendNotification(title: string, body?: string): Promise<void> {
  await quietly(() => invoke('notification:notify', body === undefined ? { title } : { title, body }));
}

export async function requestUserAttention(): Promise<void> {
  await quietly(() => invoke('window:request_user_attention'));
}

/** Sets the window's badge count; null or 0 clears it. */
export async function setBadgeCount(count: number | null): Promise<void> {
  const value = count === null ? null : Math.max(0, Math.trunc(count));
  await quietly(() => invoke('window:set_badge_count', { count: value === 0 ? null : value }));
}

/** Side of the overlay image in pixels; its RGBA takes OVERLAY_ICON_SIZE * OVERLAY_ICON_SIZE * 4 bytes. */
export const OVERLAY_ICON_SIZE = 32;

/**
 * Lays a 32 x 32 RGBA image (a count badge) over the window's icon; null takes it off again. Pixels of another
 * length are refused by the shell; failures are ignored.
 */
export async function setOverlayIcon(rgba: Uint8ClampedArray | Uint8Array | readonly number[] | null): Promise<void> {
  await quietly(() => invoke('window:set_overlay_icon', { icon: rgba === null ? null : Array.from(rgba) }));
}

/** Asks the shell to restart the program; resolves false when it cannot (outside the shell, refused, failed). */
export async function relaunch(): Promise<boolean> {
  if (!isDesktopShell()) return false;
  try {
    await invoke('process:restart');
    return true;
  } catch {
    return false;
  }
}

export interface DesktopUpdate {
  version: string;
  currentVersion: string;
  body: string | null;
  date: string | null;
}

function toUpdate(value: unknown): DesktopUpdate | null {
  if (typeof value !== 'object' || value === null) return null;
  const record = value as Record<string, unknown>;
  if (typeof record.version !== 'string') return null;
  const text = (key: string): string | null => (typeof record[key] === 'string' ? (record[key] as string) : null);
  return {
    version: record.version,
    currentVersion: text('currentVersion') ?? '',
    body: text('body'),
    date: text('date'),
  };
}

/** The newer release the updater found, or null (none, outside the shell, or any failure). */
export async function checkForUpdate(): Promise<DesktopUpdate | null> {
  return toUpdate(await quietly(() => invoke<unknown>('updater:check')));
}

/** Downloads, verifies and installs the release `checkForUpdate` found. Rejects with the shell's BridgeError. */
export async function downloadAndInstallUpdate(): Promise<void> {
  await invoke('updater:download_and_install');
}

/** Secure storage for secrets (the session); null outside the shell or when the value is missing. */
export async function secureStorageGet(name: string): Promise<string | null> {
  if (!isDesktopShell()) return null;
  const value = await invoke<unknown>('secure_storage:get', { name });
  return typeof value === 'string' ? value : null;
}

export async function secureStorageSet(name: string, value: string): Promise<void> {
  if (!isDesktopShell()) return;
  await invoke('secure_storage:set', { name, value });
}

export async function secureStorageDelete(name: string): Promise<void> {
  if (!isDesktopShell()) return;
  await invoke('secure_storage:delete', { name });
}
