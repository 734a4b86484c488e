import { systemClock, type RealtimeClock, type TimerHandle } from './clock.ts';
import type {
  RealtimeAck,
  RealtimeAppState,
  RealtimeClient,
  RealtimeClientCallbacks,
  RealtimeConnectOptions,
  RealtimeEventListener,
  RealtimeStatus,
  RealtimeStatusListener,
} from './client-types.ts';
import { RealtimeNotReadyError } from './errors.ts';
import { safely } from './event-routing.ts';
import type { ImOutboxEvent } from './frame.ts';
import {
  createResyncRoute,
  type ResyncRoute,
  type ResyncRouteReport,
  type ResyncRun,
  type ResyncTrigger,
} from './resync-route.ts';
import { RESYNC_THROTTLE_MS } from './timing.ts';

export const CHAT_WS_STATUS_CHANGE = 'chat_ws_status_change';
export const CHAT_MESSAGE_SYNC_RECOVERED = 'chat_message_sync_recovered';
export const CHAT_MESSAGE_SYNC_ABANDONED = 'chat_message_sync_abandoned';

/** Why the manager closes: sign-out ("logout"), account switch ("switch"), "background" or another text. */
export type RealtimeCloseReason = string;
/** What route machines hear when the manager closes: "background" stays, anything else is "logout". */
export type RealtimeCancelReason = 'background' | 'logout';

export type RealtimeTrack = (name: string, props: Record<string, unknown>) => void;

export interface RealtimeManagerDeps {
  /** Builds the one client, wiring the manager's callbacks into it. */
  createClient: (callbacks: RealtimeClientCallbacks) => RealtimeClient;
  /** Telemetry sink; failures are swallowed. */
  track?: RealtimeTrack;
  /** Last reported connected state of the network (null when unknown). */
  isNetworkConnected?: () => boolean | null;
  clock?: RealtimeClock;
}

type DataListener = (data?: unknown) => void;

export interface RealtimeManager {
  connect(options?: RealtimeConnectOptions): void;
  close(reason?: RealtimeCloseReason): void;
  getStatus(): RealtimeStatus;
  setAppState(state: RealtimeAppState): void;
  subscribe(listener: (event: ImOutboxEvent) => void): () => void;
  subscribeStatus(listener: RealtimeStatusListener): () => void;
  /** Rejects with RealtimeNotReadyError when no client exists; otherwise as the client's `sendEvent`. */
  sendEvent(event: string, data: unknown, timeoutMs?: number): Promise<RealtimeAck>;
  onEvent(event: string, listener: RealtimeEventListener): () => void;
  /** Adds a resync route; the returned function stops its machine. */
  subscribeResync(run: ResyncRun, route?: string): () => void;
  subscribeRetryNow(listener: () => void): () => void;
  subscribeCancel(listener: (reason: RealtimeCancelReason) => void): () => void;
  triggerRoute(route: string, trigger: ResyncTrigger): void;
  canAttemptSync(): boolean;
  getSyncMaxAttempts(): number;
  notifySendSucceeded(): void;
  configureResync(options: { maxAttempts?: number }): void;
  /** Reminder changes; also called with no data on every resync. */
  subscribeReminderUpdated(listener: DataListener): () => void;
  /** Friend request changes; also called with no data on every resync. */
  subscribeFriendRequestUpdated(listener: DataListener): () => void;
  subscribeDesktopPresenceUpdated(listener: DataListener): () => void;
  /** Dock notification changes; also called with no data on every resync. */
  subscribeDockNotificationUpdated(listener: DataListener): () => void;
  requestResync(): void;
}

function addTo<T>(set: Set<T>, item: T): () => void {
  set.add(item);
  return () => {
    set.delete(item);
  };
}

function errorProps(error: unknown): { error_code: string | null; error_message: string | null } {
  if (typeof error !== 'object' || error === null) return { error_code: null, error_message: null };
  const { code, message } = error as { code?: unknown; message?: unknown };
  const codeText = typeof code === 'string' ? code.trim() : Number.isFinite(code) ? String(code) : '';
  const messageText = typeof message === 'string' ? message.trim() : '';
  return { error_code: codeText || null, error_message: messageText || null };
}

export function createRealtimeManager(deps: RealtimeManagerDeps): RealtimeManager {
  const clock = deps.clock ?? systemClock;
  const outboxListeners = new Set<(event: ImOutboxEvent) => void>();
  const statusListeners = new Set<RealtimeStatusListener>();
  const retryNowListeners = new Set<() => void>();
  const cancelListeners = new Set<(reason: RealtimeCancelReason) => void>();
  const reminderListeners = new Set<DataListener>();
  const friendRequestListeners = new Set<DataListener>();
  const presenceListeners = new Set<DataListener>();
  const dockListeners = new Set<DataListener>();
  const eventListeners = new Map<string, Set<RealtimeEventListener>>();
  const clientEventUnsubscribes = new Map<string, () => void>();
  const routes = new Set<ResyncRoute>();

  let client: RealtimeClient | null = null;
  let clientGeneration = 0;
  let status: RealtimeStatus = 'idle';
  let appState: RealtimeAppState = 'fg';
  let maxAttempts = Number.POSITIVE_INFINITY;
  let lastResyncAt = Number.NEGATIVE_INFINITY;
  let resyncTimer: TimerHandle | null = null;

  function track(name: string, props: Record<string, unknown>): void {
    if (deps.track) safely(() => deps.track?.(name, props));
  }

  function fanOut<T>(listeners: Set<(value: T) => void>, value: T): void {
    for (const listener of [...listeners]) safely(() => listener(value));
  }

  function notifyStatus(next: RealtimeStatus, previous: RealtimeStatus): void {
    for (const listener of [...statusListeners]) safely(() => listener(next, previous));
  }

  function retryNow(): void {
    for (const route of [...routes]) route.retryNow();
    for (const listener of [...retryNowListeners]) safely(listener);
  }

  function runResync(): void {
    lastResyncAt = clock.now();
    for (const route of [...routes]) route.trigger('resync');
    for (const listener of [...dockListeners]) safely(() => listener());
    for (const listener of [...friendRequestListeners]) safely(() => listener());
  }

  function resync(): void {
    const since = clock.now() - lastResyncAt;
    if (since >= RESYNC_THROTTLE_MS) {
      runResync();
    } else if (resyncTimer === null) {
      resyncTimer = clock.setTimeout(() => {
        resyncTimer = null;
        runResync();
      }, RESYNC_THROTTLE_MS - since);
    }
  }

  function canAttemptSync(): boolean {
    return (status === 'ready' || status === 'stale') && deps.isNetworkConnected?.() !== false;
  }

  function onClientStatus(next: RealtimeStatus): void {
    const previous = status;
    status = next;
    track(CHAT_WS_STATUS_CHANGE, { ws_status: next, prev_status: previous });
    notifyStatus(next, previous);
    if (next !== 'ready') return;
    retryNow();
    if (previous !== 'stale') resync();
  }

  function reportRoute(report: ResyncRouteReport): void {
    const base = { route: report.route, attempts: report.attempts, elapsed_ms: report.elapsedMs };
    if (report.kind === 'recovered') track(CHAT_MESSAGE_SYNC_RECOVERED, { ...base, trigger: report.trigger });
    else track(CHAT_MESSAGE_SYNC_ABANDONED, { ...base, reason: report.reason, ...errorProps(report.error) });
  }

  function attachClientListener(current: RealtimeClient, event: string): void {
    if (clientEventUnsubscribes.has(event)) return;
    const unsubscribe = current.onEvent(event, (data, frame) => {
      const listeners = eventListeners.get(event);
      if (!listeners || client !== current) return;
      for (const listener of [...listeners]) safely(() => listener(data, frame));
    });
    clientEventUnsubscribes.set(event, unsubscribe);
  }

  function ensureClient(): RealtimeClient {
    if (client) return client;
    clientGeneration += 1;
    const generation = clientGeneration;
    // A superseded client may still report (a late close); only the current one speaks.
    const current =
      <T extends unknown[]>(call: (...args: T) => void) =>
      (...args: T) => {
        if (generation === clientGeneration) call(...args);
      };
    const created = deps.createClient({
      onStatusChange: current(onClientStatus),
      onOutboxEvent: current((event: ImOutboxEvent) => fanOut(outboxListeners, event)),
      onReminderUpdated: current((data: unknown) => fanOut(reminderListeners, data)),
      onFriendRequestUpdated: current((data: unknown) => fanOut(friendRequestListeners, data)),
      onDesktopPresenceUpdated: current((data: unknown) => fanOut(presenceListeners, data)),
      onDockNotificationUpdated: current((data: unknown) => fanOut(dockListeners, data)),
    });
    client = created;
    if (appState !== 'fg') created.setAppState(appState);
    for (const event of eventListeners.keys()) attachClientListener(created, event);
    return created;
  }

  return {
    connect(options) {
      ensureClient().connect(options);
    },
    close(reason = 'logout') {
      if (resyncTimer !== null) clock.clearTimeout(resyncTimer);
      resyncTimer = null;
      const cancelReason: RealtimeCancelReason = reason === 'background' ? 'background' : 'logout';
      for (const route of [...routes]) route.cancel(cancelReason);
      fanOut(cancelListeners, cancelReason);
      const closing = client;
      client = null;
      clientGeneration += 1;
      for (const unsubscribe of clientEventUnsubscribes.values()) unsubscribe();
      clientEventUnsubscribes.clear();
      const previous = status;
      status = 'closed';
      closing?.close();
      notifyStatus('closed', previous);
    },
    getStatus: () => status,
    setAppState(state) {
      appState = state;
      client?.setAppState(state);
    },
    subscribe: (listener) => addTo(outboxListeners, listener),
    subscribeStatus: (listener) => addTo(statusListeners, listener),
    sendEvent(event, data, timeoutMs) {
      if (!client) return Promise.reject(new RealtimeNotReadyError());
      return client.sendEvent(event, data, timeoutMs);
    },
    onEvent(event, listener) {
      let listeners = eventListeners.get(event);
      if (!listeners) {
        listeners = new Set();
        eventListeners.set(event, listeners);
      }
      listeners.add(listener);
      if (client) attachClientListener(client, event);
      return () => {
        listeners.delete(listener);
      };
    },
    subscribeResync(run, route = 'other') {
      const machine = createResyncRoute({
        route,
        run,
        clock,
        canAttempt: canAttemptSync,
        maxAttempts: () => maxAttempts,
        onReport: reportRoute,
      });
      routes.add(machine);
      return () => {
        routes.delete(machine);
        machine.stop();
      };
    },
    subscribeRetryNow: (listener) => addTo(retryNowListeners, listener),
    subscribeCancel: (listener) => addTo(cancelListeners, listener),
    triggerRoute(route, trigger) {
      for (const machine of [...routes]) if (machine.route === route) machine.trigger(trigger);
    },
    canAttemptSync,
    getSyncMaxAttempts: () => maxAttempts,
    notifySendSucceeded: retryNow,
    configureResync(options) {
      const value = options.maxAttempts;
      maxAttempts = typeof value === 'number' && value >= 1 ? Math.floor(value) : Number.POSITIVE_INFINITY;
    },
    subscribeReminderUpdated: (listener) => addTo(reminderListeners, listener),
    subscribeFriendRequestUpdated: (listener) => addTo(friendRequestListeners, listener),
    subscribeDesktopPresenceUpdated: (listener) => addTo(presenceListeners, listener),
    subscribeDockNotificationUpdated: (listener) => addTo(dockListeners, listener),
    requestResync() {
      retryNow();
      resync();
    },
  };
}
