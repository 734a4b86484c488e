import {
  buildTrayPreview,
  computeTotalUnread,
  drawUnreadBadge,
  trayPreviewTexts,
  type AlertIsland,
  type ConversationRoute,
  type TrayPreviewPayload,
} from '@lurq/core';
import type { MessageAlertsDeps } from './alert-deps';

const NOTIFICATION_SETTINGS_URL = {
  windows: 'ms-settings:notifications',
  mac: 'x-apple.systempreferences:com.apple.preference.notifications',
} as const;

/** Every shell call of the alerts may fail; a failure changes nothing else. */
export const quietly = (call: () => Promise<unknown>): void => {
  try {
    void call().catch(() => undefined);
  } catch {
    // a call that throws before it starts is ignored the same way
  }
};

/** The title and body a notification shows, neutral while message details are hidden. */
export function shownTexts<I extends AlertIsland>(
  deps: MessageAlertsDeps<I>,
  title: string,
  body: string,
): { title: string; body: string } {
  return deps.privacy.detailsHidden()
    ? { title: deps.t('messagePrivacy.notificationTitle'), body: deps.t('messagePrivacy.notificationBody') }
    : { title, body };
}

/**
 * The taskbar badge: an overlay picture on the windows path, a count elsewhere; nothing at 0. It is handed over
 * only when the total changes: every list update asks, and drawing the picture takes the page's thread for
 * several milliseconds each time (a start brings a handful of updates just after its first screen).
 */
export function redrawBadge<I extends AlertIsland>(deps: MessageAlertsDeps<I>, islands: readonly I[]): void {
  const total = Math.max(0, computeTotalUnread(islands, deps.agent?.unreadCount() ?? 0, deps.isMuted));
  const { memory } = deps;
  if (memory.lastBadgeTotal === total) return;
  memory.lastBadgeTotal = total;
  // A badge the shell did not take, or that could not be drawn, is handed over again next time.
  const forget = () => {
    if (memory.lastBadgeTotal === total) memory.lastBadgeTotal = null;
  };
  const handOver = (call: () => Promise<unknown> | null) => {
    try {
      const sent = call();
      if (sent) void sent.catch(forget);
      else forget();
    } catch {
      forget();
    }
  };
  if (deps.path !== 'windows') return handOver(() => deps.shell.setBadgeCount(total > 0 ? total : null));
  if (total === 0) return handOver(() => deps.shell.setOverlayIcon(null));
  handOver(() => {
    const canvas = deps.badgeCanvas();
    return canvas ? deps.shell.setOverlayIcon(drawUnreadBadge(canvas, total)) : null;
  });
}

/**
 * Hands the shell the tray preview of `islands` unless it already holds the same one. `current` is asked after
 * every wait; a stale update sends nothing. A payload the shell refused is sent again next time.
 */
export async function sendTrayPreview<I extends AlertIsland>(
  deps: MessageAlertsDeps<I>,
  islands: readonly I[],
  current: () => boolean,
): Promise<void> {
  if (deps.path !== 'windows') return;
  if (!deps.privacy.detailsHidden()) {
    await deps.ensureCatalog(trayPreviewTexts(islands, deps.isMuted)).catch(() => undefined);
    if (!current()) return;
  }
  const { items, overflow } = buildTrayPreview(
    islands,
    { dmTitle: deps.t('conversations.dmTitle'), localize: deps.localize },
    deps.isMuted,
  );
  const payload: TrayPreviewPayload = {
    items: items.map((item) => {
      const { title, body } = shownTexts(deps, item.title, item.preview);
      return { ...item, title, preview: body };
    }),
    overflow,
    labels: {
      ignoreAll: deps.t('desktopNotify.trayIgnoreAll'),
      more: overflow > 0 ? deps.tp('desktopNotify.trayMore', overflow, { count: overflow }) : '',
    },
  };
  const text = JSON.stringify(payload);
  const { memory } = deps;
  if (text === memory.lastTrayPayload) return;
  const before = memory.lastTrayPayload;
  memory.lastTrayPayload = text;
  try {
    await deps.shell.setTrayPreview(payload);
  } catch {
    if (memory.lastTrayPayload === text) memory.lastTrayPayload = before;
  }
}

/** Granted when already granted, else the answer of one request; asked once per page, a failure is a refusal. */
export function notificationPermission<I extends AlertIsland>(deps: MessageAlertsDeps<I>): Promise<boolean> {
  deps.memory.permission ??= (async () => {
    try {
      return (await deps.shell.isNotificationPermissionGranted()) || (await deps.shell.requestNotificationPermission());
    } catch {
      return false;
    }
  })();
  return deps.memory.permission;
}

/** After a new message: the sound when notifications are allowed and the switch is on, else the hint, once. */
export async function soundOrHint<I extends AlertIsland>(deps: MessageAlertsDeps<I>, granted: boolean): Promise<void> {
  if (granted) {
    if (await deps.sound.enabled().catch(() => true)) deps.sound.play();
    return;
  }
  if (deps.memory.permissionHintShown) return;
  deps.memory.permissionHintShown = true;
  deps.showPermissionHint(() => deps.openExternalUrl(NOTIFICATION_SETTINGS_URL[deps.path]));
}

/**
 * One message notification: a shell toast on the windows path (whatever the permission says), a system
 * notification elsewhere once permission is granted. `guard` is asked last, right before it goes out.
 */
export async function sendMessageNotification<I extends AlertIsland>(
  deps: MessageAlertsDeps<I>,
  notification: { title: string; body: string; route: ConversationRoute | null; guard: () => boolean },
): Promise<void> {
  if (deps.path === 'windows') {
    if (!notification.guard()) return;
    const { title, body } = shownTexts(deps, notification.title, notification.body);
    const route = notification.route;
    quietly(() =>
      deps.shell.showDesktopToast({
        title,
        body,
        conversationId: route?.conversationId ?? null,
        conversationType: route?.conversationType ?? null,
      }),
    );
    return;
  }
  if (!(await notificationPermission(deps)) || !notification.guard()) return;
  const { title, body } = shownTexts(deps, notification.title, notification.body);
  quietly(() => deps.shell.sendNotification(title, body));
}
