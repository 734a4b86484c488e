import { BridgeError, invoke, listen, unlisten } from './bridge.ts';
import {
  isNotificationPermissionGranted,
  requestNotificationPermission,
  requestUserAttention,
  sendNotification,
  setBadgeCount,
  setOverlayIcon,
} from './facilities.ts';

/**
 * The desktop path of the alerts. "windows": the shell keeps a tray preview, blinks the tray, shows its own toasts
 * and takes the badge as an overlay icon. "mac": the badge is a count and toasts are system notifications.
 */
export type DesktopAlertPath = 'windows' | 'mac';

export interface DesktopToast {
  title: string;
  body: string;
  conversationId: string | null;
  conversationType: string | null;
}

/**
 * The shell's side of the desktop alerts, over the bridge. The tray and toast commands reject with the shell's
 * BridgeError (or "not_in_shell"), so a caller can tell a payload the shell never took; the window and
 * notification facilities answer as their own wrappers do (failures ignored, permission refused).
 */
export interface DesktopAlertShell {
  /** Decided from what the shell offers (its tray preview command), never from the user agent. */
  resolvePath(): Promise<DesktopAlertPath>;
  setTrayPreview(payload: unknown): Promise<void>;
  setTrayAlert(alert: boolean): Promise<void>;
  showDesktopToast(toast: DesktopToast): Promise<void>;
  /** The RGBA bytes of a 32 x 32 picture laid over the window icon; null takes it away. */
  setOverlayIcon(rgba: readonly number[] | null): Promise<void>;
  setBadgeCount(count: number | null): Promise<void>;
  requestUserAttention(): Promise<void>;
  isNotificationPermissionGranted(): Promise<boolean>;
  requestNotificationPermission(): Promise<boolean>;
  sendNotification(title: string, body: string): Promise<void>;
  /** Toast clicks and preview rows; answers the stop. */
  onOpenConversation(handler: (payload: unknown) => void): () => void;
}

export const OPEN_CONVERSATION_EVENT = 'tray://open-conversation';

export function createDesktopAlertShell(): DesktopAlertShell {
  const call = async (command: string, args: Record<string, unknown> = {}) => {
    await invoke(command, args);
  };
  return {
    async resolvePath() {
      try {
        await invoke('get_tray_preview');
        return 'windows';
      } catch (error) {
        return error instanceof BridgeError && error.code === 'command_not_found' ? 'mac' : 'windows';
      }
    },
    setTrayPreview: (payload) => call('set_tray_preview', { payload }),
    setTrayAlert: (alert) => call('set_tray_alert', { alert }),
    showDesktopToast: (toast) => call('show_desktop_toast', { ...toast }),
    setOverlayIcon,
    setBadgeCount,
    requestUserAttention,
    isNotificationPermissionGranted,
    requestNotificationPermission: async () => (await requestNotificationPermission()) === 'granted',
    sendNotification,
    onOpenConversation(handler) {
      const id = listen(OPEN_CONVERSATION_EVENT, (event) => handler(event.payload));
      return () => unlisten(id);
    },
  };
}
