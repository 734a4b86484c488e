import { systemClock, type TimerHandle } from './clock.ts';
import type {
  RealtimeAck,
  RealtimeAppState,
  RealtimeClient,
  RealtimeClientOptions,
  RealtimeConnectOptions,
  RealtimeEventListener,
  RealtimeStatus,
  RealtimeStatusListener,
} from './client-types.ts';
import { RealtimeDisconnectedError, RealtimeNackError, RealtimeNotReadyError, RealtimeTimeoutError } from './errors.ts';
import { routeRealtimeEvent, safely } from './event-routing.ts';
import {
  WS_BEARER_PREFIX,
  WS_SUBPROTOCOL,
  encodeRealtimeFrame,
  parseRealtimeFrame,
  readHeartbeatIntervalMs,
  realtimeAckDataSchema,
  realtimeNackDataSchema,
  type OutgoingFrame,
  type WsEnvelope,
} from './frame.ts';
import { createRealtimeId } from './ids.ts';
import type { RealtimeSocket } from './socket.ts';
import {
  DEFAULT_HEARTBEAT_INTERVAL_MS,
  EVENT_ACK_TIMEOUT_MS,
  LIVENESS_CHECK_PERIOD_MS,
  discardAfterMs,
  reconnectDelayMs,
  staleAfterMs,
} from './timing.ts';

interface PendingEvent {
  resolve(ack: RealtimeAck): void;
  reject(error: Error): void;
  timer: TimerHandle;
}

function appendQuery(url: string, part: string): string {
  return url + (url.includes('?') ? '&' : '?') + part;
}

export function createRealtimeClient(options: RealtimeClientOptions): RealtimeClient {
  const clock = options.clock ?? systemClock;
  const eventListeners = new Map<string, Set<RealtimeEventListener>>();
  const statusListeners = new Set<RealtimeStatusListener>();
  const pending = new Map<string, PendingEvent>();

  let status: RealtimeStatus = 'idle';
  let socket: RealtimeSocket | null = null;
  let userClosed = false;
  let attempt = 0;
  let appState: RealtimeAppState = 'fg';
  let lastAliveAt = clock.now();
  let staleMs = staleAfterMs(DEFAULT_HEARTBEAT_INTERVAL_MS);
  let discardMs = discardAfterMs(DEFAULT_HEARTBEAT_INTERVAL_MS);
  let pingSequence = 0;
  let pingTimer: TimerHandle | null = null;
  let livenessTimer: TimerHandle | null = null;
  let reconnectTimer: TimerHandle | null = null;

  function setStatus(next: RealtimeStatus): void {
    if (next === status) return;
    const previous = status;
    status = next;
    if (options.onStatusChange) safely(() => options.onStatusChange?.(next, previous));
    for (const listener of [...statusListeners]) safely(() => listener(next, previous));
  }

  function stopHeartbeat(): void {
    if (pingTimer !== null) clock.clearInterval(pingTimer);
    if (livenessTimer !== null) clock.clearInterval(livenessTimer);
    pingTimer = null;
    livenessTimer = null;
  }

  function stopReconnect(): void {
    if (reconnectTimer !== null) clock.clearTimeout(reconnectTimer);
    reconnectTimer = null;
  }

  function rejectPending(): void {
    const entries = [...pending.values()];
    pending.clear();
    for (const entry of entries) {
      clock.clearTimeout(entry.timer);
      entry.reject(new RealtimeDisconnectedError());
    }
  }

  function send(frame: Omit<OutgoingFrame, 'msgId' | 'ts'>): string {
    const msgId = createRealtimeId(clock.now());
    socket?.send(encodeRealtimeFrame({ ...frame, msgId, ts: clock.now() }));
    return msgId;
  }

  function sendPing(): void {
    pingSequence += 1;
    safely(() => send({ type: 'ping', payload: { data: { sequence: String(pingSequence), appState } } }));
  }

  /** Detaches and closes the current socket; its late callbacks then do nothing. */
  function dropSocket(code: number, reason: string): void {
    const dropped = socket;
    socket = null;
    stopHeartbeat();
    if (dropped) safely(() => dropped.close(code, reason));
    rejectPending();
  }

  function scheduleReconnect(): void {
    stopReconnect();
    const delay = reconnectDelayMs(attempt);
    attempt += 1;
    reconnectTimer = clock.setTimeout(() => {
      reconnectTimer = null;
      open();
    }, delay);
  }

  function handleSocketLost(): void {
    socket = null;
    stopHeartbeat();
    rejectPending();
    if (userClosed) {
      setStatus('closed');
      return;
    }
    setStatus('connecting');
    scheduleReconnect();
  }

  function checkLiveness(): void {
    if (status !== 'ready' && status !== 'stale') return;
    if (appState === 'bg' && !options.livenessInBackground) return;
    const silence = clock.now() - lastAliveAt;
    if (silence > discardMs) {
      dropSocket(1000, 'client discarded');
      setStatus('connecting');
      scheduleReconnect();
    } else if (silence > staleMs) {
      setStatus('stale');
    }
  }

  function handleReady(frame: WsEnvelope): void {
    attempt = 0;
    const heartbeatMs = readHeartbeatIntervalMs(frame.payload?.data) ?? DEFAULT_HEARTBEAT_INTERVAL_MS;
    staleMs = staleAfterMs(heartbeatMs);
    discardMs = discardAfterMs(heartbeatMs);
    stopHeartbeat();
    pingTimer = clock.setInterval(sendPing, heartbeatMs);
    livenessTimer = clock.setInterval(checkLiveness, LIVENESS_CHECK_PERIOD_MS);
    if (appState === 'bg') sendPing();
    setStatus('ready');
  }

  function deliver(event: string, data: unknown, frame: WsEnvelope): void {
    const listeners = eventListeners.get(event);
    if (!listeners) return;
    for (const listener of [...listeners]) safely(() => listener(data, frame));
  }

  function settle(frame: WsEnvelope): void {
    const entry = frame.ackId ? pending.get(frame.ackId) : undefined;
    if (!entry || !frame.ackId) return;
    pending.delete(frame.ackId);
    clock.clearTimeout(entry.timer);
    if (frame.type === 'nack') {
      const nack = realtimeNackDataSchema.safeParse(frame.payload?.data);
      const code = (nack.success && nack.data.code) || 'UNKNOWN';
      entry.reject(new RealtimeNackError(code, nack.success ? nack.data.message : null));
      return;
    }
    const ack = realtimeAckDataSchema.safeParse(frame.payload?.data);
    const result: RealtimeAck = {};
    if (ack.success && typeof ack.data.seq === 'number') result.seq = ack.data.seq;
    if (ack.success && typeof ack.data.ts === 'number') result.ts = ack.data.ts;
    entry.resolve(result);
  }

  function handleMessage(text: string): void {
    lastAliveAt = clock.now();
    if (status === 'stale') setStatus('ready');
    const frame = parseRealtimeFrame(text);
    if (!frame) return;
    switch (frame.type) {
      case 'ready':
        handleReady(frame);
        return;
      case 'event':
        routeRealtimeEvent(frame, options, {
          acknowledge: (messageId) => send({ type: 'ack', payload: { data: { messageId } } }),
          deliver,
        });
        return;
      case 'ack':
      case 'nack':
        settle(frame);
        return;
      default:
        return;
    }
  }

  function buildUrl(): string {
    let url = typeof options.wsUrl === 'function' ? options.wsUrl() : options.wsUrl;
    url = appendQuery(url, `clientType=${options.clientType}`);
    if (options.imBigOctopus) url = appendQuery(url, 'imBigOctopus=1');
    return url;
  }

  function open(): void {
    stopReconnect();
    const token = options.getAccessToken();
    if (!token) {
      setStatus('closed');
      return;
    }
    setStatus('connecting');
    let created: RealtimeSocket;
    try {
      created = options.socketFactory(buildUrl(), [WS_SUBPROTOCOL, WS_BEARER_PREFIX + token]);
    } catch {
      handleSocketLost();
      return;
    }
    socket = created;
    lastAliveAt = clock.now();
    created.onMessage = (text) => {
      if (socket === created) handleMessage(text);
    };
    created.onClose = () => {
      if (socket === created) handleSocketLost();
    };
  }

  return {
    connect(connectOptions?: RealtimeConnectOptions) {
      userClosed = false;
      attempt = 0;
      const active = status === 'connecting' || status === 'ready' || status === 'stale';
      if (active && !connectOptions?.force) return;
      dropSocket(1000, 'client discarded');
      open();
    },
    close() {
      userClosed = true;
      stopReconnect();
      dropSocket(1000, 'client closed');
      setStatus('closed');
    },
    getStatus: () => status,
    setAppState(state) {
      if (state === appState) return;
      appState = state;
      if (state === 'fg') lastAliveAt = clock.now();
      if (status === 'ready' || status === 'stale') sendPing();
    },
    sendEvent(event, data, timeoutMs = EVENT_ACK_TIMEOUT_MS) {
      if (status !== 'ready' || !socket) return Promise.reject(new RealtimeNotReadyError());
      const current = socket;
      return new Promise<RealtimeAck>((resolve, reject) => {
        const msgId = createRealtimeId(clock.now());
        const timer = clock.setTimeout(() => {
          pending.delete(msgId);
          reject(new RealtimeTimeoutError());
        }, timeoutMs);
        pending.set(msgId, { resolve, reject, timer });
        try {
          current.send(encodeRealtimeFrame({ type: 'event', msgId, ts: clock.now(), payload: { event, data } }));
        } catch {
          pending.delete(msgId);
          clock.clearTimeout(timer);
          reject(new RealtimeDisconnectedError());
        }
      });
    },
    onEvent(event, listener) {
      let listeners = eventListeners.get(event);
      if (!listeners) {
        listeners = new Set();
        eventListeners.set(event, listeners);
      }
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
        if (listeners.size === 0 && eventListeners.get(event) === listeners) eventListeners.delete(event);
      };
    },
    onStatusChange(listener) {
      statusListeners.add(listener);
      return () => statusListeners.delete(listener);
    },
  };
}
