import {
  callNotificationSettingsGet,
  getCurrentEnvironment,
  getLocale,
  isConversationMuted,
  localizePreview,
  openBigOctopus,
  messageDetailsHiddenNow,
  parseServerTimestampMs,
  resolveApiBaseUrl,
  selectInlineEmojiCatalog,
  t,
  tp,
  type BadgeCanvas,
  type CoreServices,
  type CoreStores,
  type DesktopAlertPath,
  type DesktopAlertShell,
  type IslandSummary,
} from '@lurq/core';
import { showToast } from '../../../ui/toast/toast-store';
import { createAlertPageMemory, type AgentConversationSource, type MessageAlertsDeps } from './alert-deps';
import { createMessageSound } from './message-sound';

// Kept for the page's life: what the shell holds, the permission answer, the hint, the one audio element.
const pageMemory = createAlertPageMemory();
const pageSound = createMessageSound();

/** A fresh 32 x 32 drawing surface for the badge; null where the page cannot draw. */
function badgeCanvas(): BadgeCanvas | null {
  try {
    const canvas = document.createElement('canvas');
    canvas.width = 32;
    canvas.height = 32;
    return canvas.getContext('2d', { willReadFrequently: true });
  } catch {
    return null;
  }
}

/** Whether the page's window has the keyboard focus, and its changes. */
const hasFocus = () => document.hasFocus();
function subscribeFocus(listener: () => void): () => void {
  window.addEventListener('focus', listener);
  return () => window.removeEventListener('focus', listener);
}

/** The AI agent's own conversation as the alerts see it: its unread count, its notices, and opening it. */
function agentSource(
  stores: CoreStores,
  options: Pick<AppAlertOptions, 'core' | 'navigate' | 'currentPath'>,
): AgentConversationSource {
  const store = stores.bigOctopus;
  return {
    unreadCount: () => store.getState().summary?.unreadCount ?? 0,
    subscribeUnread: (listener) =>
      store.subscribe((state, previous) => {
        if ((state.summary?.unreadCount ?? 0) !== (previous.summary?.unreadCount ?? 0)) listener();
      }),
    subscribeMessages: (listener) => store.getState().subscribeBigOctopusMessages(listener),
    open: (conversationId) =>
      void openBigOctopus(
        {
          store,
          signedIn: () => options.core.currentUserNo() !== null,
          currentPath: options.currentPath,
          navigate: options.navigate,
          contextKey: () => `${resolveApiBaseUrl()}|${options.core.currentUserNo() ?? ''}`,
        },
        'desktop',
        conversationId,
      ),
  };
}

export interface AppAlertOptions {
  core: CoreServices;
  stores: CoreStores;
  shell: DesktopAlertShell;
  path: DesktopAlertPath;
  navigate(path: string): void;
  currentPath(): string;
}

/** The desktop alerts over the app's own stores: the conversation store, private mode, the emoji catalogue. */
export function appAlertDeps({
  core,
  stores,
  shell,
  path,
  navigate,
  currentPath,
}: AppAlertOptions): MessageAlertsDeps<IslandSummary> {
  const userNo = () => {
    const { status, session } = core.auth.store.getState();
    return status === 'authed' ? (session?.userNo ?? null) : null;
  };
  const { privateMode, reactionCatalog, desktopSound } = stores;
  return {
    shell,
    path,
    memory: pageMemory,
    conversations: stores.conversations,
    isMuted: (island) => isConversationMuted(island.notificationSettings, Date.now(), parseServerTimestampMs),
    agent: agentSource(stores, { core, navigate, currentPath }),
    privacy: {
      detailsHidden: () => messageDetailsHiddenNow(privateMode),
      subscribe: (listener) => privateMode.subscribe(() => listener()),
    },
    contextKey: () => JSON.stringify([getCurrentEnvironment(), resolveApiBaseUrl(), userNo()]),
    signedIn: () => userNo() !== null,
    hasFocus,
    subscribeFocus,
    t,
    tp,
    localize: (preview) =>
      localizePreview(preview, {
        locale: getLocale(),
        emoji: selectInlineEmojiCatalog(reactionCatalog.getState()),
        fallbackKey: 'desktopNotify.newMessage',
      }),
    ensureCatalog: (texts) => reactionCatalog.getState().ensureReactionCatalogForTexts(texts),
    sound: {
      async enabled() {
        await desktopSound.getState().hydrate();
        return desktopSound.getState().enabled;
      },
      play: pageSound.play,
    },
    showPermissionHint: (onPress) => showToast(t('desktopNotify.permissionHint'), { onPress }),
    openExternalUrl: (url) => core.shell.openExternalUrl(url),
    notificationSettings: () => callNotificationSettingsGet(core.httpClient),
    navigate,
    currentPath,
    badgeCanvas,
  };
}
