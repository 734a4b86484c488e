export { BRIDGE_GLOBAL, BridgeError, invoke, isDesktopShell, listen, toBridgeError, unlisten } from './bridge';
export type { ShellEvent } from './bridge';
export {
  checkForUpdate,
  downloadAndInstallUpdate,
  getDesktopShellVersion,
  isNotificationPermissionGranted,
  openExternalUrl,
  relaunch,
  requestNotificationPermission,
  requestUserAttention,
  secureStorageDelete,
  secureStorageGet,
  secureStorageSet,
  sendNotification,
  setBadgeCount,
  OVERLAY_ICON_SIZE,
  setOverlayIcon,
} from './facilities';
export type { DesktopUpdate, NotificationPermission } from './facilities';
export { createShellFacilities } from './shell-facilities.ts';
export type { ShellFacilities, UpdateRelease } from './shell-facilities.ts';
export { createDesktopAlertShell, OPEN_CONVERSATION_EVENT } from './desktop-alert-shell.ts';
export type { DesktopAlertPath, DesktopAlertShell, DesktopToast } from './desktop-alert-shell.ts';
