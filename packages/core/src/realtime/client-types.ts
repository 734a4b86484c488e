import type { RealtimeClock } from './clock.ts';
import type { ImOutboxEvent, WsEnvelope } from './frame.ts';
import type { RealtimeSocketFactory } from './socket.ts';

export type RealtimeStatus = 'idle' | 'connecting' | 'ready' | 'stale' | 'closed';
export type RealtimeAppState = 'fg' | 'bg';
export type RealtimeClientType = 'desktop' | 'web';

export type RealtimeEventListener = (data: unknown, frame: WsEnvelope) => void;
export type RealtimeStatusListener = (status: RealtimeStatus, previous: RealtimeStatus) => void;

/** The named callbacks of one client; each is called on the page's script thread and may throw safely. */
export interface RealtimeClientCallbacks {
  onStatusChange?: (status: RealtimeStatus, previous: RealtimeStatus) => void;
  onOutboxEvent?: (event: ImOutboxEvent) => void;
  onReminderUpdated?: (data: unknown) => void;
  /** Whether a reminder change of this conversation also goes to the event listeners. */
  shouldForwardReminderUpdate?: (conversationId: string) => boolean;
  onFriendRequestUpdated?: (data: unknown) => void;
  onDesktopPresenceUpdated?: (data: unknown) => void;
  onDockNotificationUpdated?: (data: unknown) => void;
}

export interface RealtimeClientOptions extends RealtimeClientCallbacks {
  /** Read at every connect, so a changed environment applies to the next socket. */
  wsUrl: string | (() => string);
  /** The current access token; without one nothing is opened. */
  getAccessToken: () => string | null | undefined;
  socketFactory: RealtimeSocketFactory;
  clientType: RealtimeClientType;
  imBigOctopus?: boolean;
  /** Keep the liveness check running while the application is in the background. */
  livenessInBackground?: boolean;
  /** Whether "big_octopus.changed" data has the agent change shape; any object by default. */
  isBigOctopusChange?: (data: unknown) => boolean;
  clock?: RealtimeClock;
}

export interface RealtimeAck {
  seq?: number;
  ts?: number;
}

export interface RealtimeConnectOptions {
  /** Discard the current socket and open a new one even when connected. */
  force?: boolean;
}

export interface RealtimeClient {
  connect(options?: RealtimeConnectOptions): void;
  close(): void;
  getStatus(): RealtimeStatus;
  setAppState(state: RealtimeAppState): void;
  /**
   * Sends an event and resolves with the server's ack. Rejects with RealtimeNotReadyError unless "ready",
   * RealtimeNackError on a nack, RealtimeTimeoutError after `timeoutMs` (5000), RealtimeDisconnectedError when
   * the socket closes or the send throws.
   */
  sendEvent(event: string, data: unknown, timeoutMs?: number): Promise<RealtimeAck>;
  onEvent(event: string, listener: RealtimeEventListener): () => void;
  onStatusChange(listener: RealtimeStatusListener): () => void;
}
