import type {
  AlertIsland,
  BadgeCanvas,
  DesktopAlertPath,
  DesktopAlertShell,
  IsGroupMuted,
  TranslationValues,
} from '@lurq/core';

/** The conversation store as the alerts read it. */
export interface AlertConversationsState<I extends AlertIsland = AlertIsland> {
  status: 'idle' | 'loading' | 'ready' | 'error';
  groups: readonly I[];
  notificationBaselinePending: Readonly<Record<string, unknown>>;
}

export interface AlertConversationsSource<I extends AlertIsland = AlertIsland> {
  getState(): AlertConversationsState<I>;
  subscribe(listener: (state: AlertConversationsState<I>, previous: AlertConversationsState<I>) => void): () => void;
}

/** A notification-eligible message of the AI agent's own chat. */
export interface AgentMessage {
  conversationId: string;
  text: string;
  /** Whether the message may still notify (unread, not focused, not muted). */
  canNotify(): boolean;
}

/** The AI agent's own conversation, as far as the alerts need it. */
export interface AgentConversationSource {
  unreadCount(): number;
  subscribeUnread(listener: () => void): () => void;
  subscribeMessages(listener: (message: AgentMessage) => void): () => void;
  /** Opens the agent's chat for a toast click. */
  open(conversationId: string): void;
}

/** What the page keeps for its whole life, whatever mounts and unmounts. */
export interface AlertPageMemory {
  /** The JSON text of the last tray payload the shell took (or is taking). */
  lastTrayPayload: string | null;
  /** The unread total the shell's badge shows (or is being given), 0 for none; null when unknown. */
  lastBadgeTotal: number | null;
  /** The notification permission, asked once per page. */
  permission: Promise<boolean> | null;
  permissionHintShown: boolean;
}

export const createAlertPageMemory = (): AlertPageMemory => ({
  lastTrayPayload: null,
  lastBadgeTotal: null,
  permission: null,
  permissionHintShown: false,
});

export interface MessageAlertsDeps<I extends AlertIsland = AlertIsland> {
  shell: DesktopAlertShell;
  path: DesktopAlertPath;
  memory: AlertPageMemory;
  conversations: AlertConversationsSource<I>;
  isMuted: IsGroupMuted<I>;
  /** Null until the AI agent's conversation is offered. */
  agent: AgentConversationSource | null;
  privacy: {
    /** Whether names and texts must stay out of alerts now (true while unknown). */
    detailsHidden(): boolean;
    subscribe(listener: () => void): () => void;
  };
  /** Environment and signed-in user; work of another context is dropped. */
  contextKey(): string;
  signedIn(): boolean;
  hasFocus(): boolean;
  subscribeFocus(listener: () => void): () => void;
  t(key: string, values?: TranslationValues): string;
  tp(key: string, count: number, values?: TranslationValues): string;
  /** A last-message preview as shown (placeholders translated, emoji tokens as labels). */
  localize(preview: string | null): string;
  /** Loads the emoji catalogue when the texts may hold tokens. */
  ensureCatalog(texts: readonly string[]): Promise<void>;
  sound: { enabled(): Promise<boolean>; play(): void };
  showPermissionHint(onPress: () => void): void;
  openExternalUrl(url: string): void;
  /** The user's notification settings (`imMessageEnabled`). */
  notificationSettings(): Promise<{ imMessageEnabled: boolean }>;
  navigate(path: string): void;
  currentPath(): string;
  /** A 32 x 32 canvas to draw the badge on; null where none can be made. */
  badgeCanvas(): BadgeCanvas | null;
}
