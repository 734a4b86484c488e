import type { ImMessage } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { TimerHandle } from '../../realtime/clock.ts';
import type { ResyncRunContext } from '../../realtime/resync-route.ts';
import { COLD_ENTRY_RETRY_LIMIT, ConversationReadPaused, isConversationDenied } from '../cache/conversation-access.ts';
import { highestCachedSeq } from '../cache/display-messages.ts';
import type { ChatDeps, ChatPhase, ChatSessionState, ConversationEvent } from './chat-deps.ts';

export type { ChatPhase, ChatSessionState } from './chat-deps.ts';
import { CHAT_POLL_INTERVAL_MS, chatRetryDelayMs, PAGE_SIZE } from './chat-backoff.ts';
import { createChatHistory, type ChatHistory } from './chat-history.ts';
import { createChatActions, type ChatActions } from './chat-actions.ts';

export interface ChatSessionOptions {
  readEnabled?: boolean;
  getReadingAnchor?(): number | null;
  onReadingAnchorRestored?(seq: number): void;
}

export interface ChatSession extends ChatHistory, ChatActions {
  readonly conversationId: string;
  state: StoreApi<ChatSessionState>;
  open(): void;
  close(): void;
  reload(): void;
  setReadEnabled(enabled: boolean): void;
  /** Replaces the screen's callbacks (the reading anchor and its restore). */
  setOptions(options: Pick<ChatSessionOptions, 'getReadingAnchor' | 'onReadingAnchorRestored'>): void;
  consumePlayOnce(messageId: string): void;
}

const LIVE_TRIGGERS = new Set(['ws', 'poll']);

function isMediaOnlyEdit(event: ConversationEvent): boolean {
  return event.eventType === 'MESSAGE_EDITED' && !event.payload.message && !!event.payload.mediaChanged;
}

/**
 * The engine behind one open chat: opens from the cache or the network, keeps the conversation in step with
 * the server (forward sync through a retry machine of the realtime manager), sends read receipts, and retries
 * a failed cold open with backoff. Sending lives in the shared send engine; the messages live in the cache.
 */
export function createChatSession(id: string, deps: ChatDeps, options: ChatSessionOptions = {}): ChatSession {
  const { cache, access, clock } = deps;
  const state = createStore<ChatSessionState>()(() => ({
    phase: 'loading',
    errorText: null,
    loadingOlder: false,
    failedRecalls: [],
    playOnceMessageIds: [],
  }));
  let readEnabled = options.readEnabled ?? true;
  let callbacks: Pick<ChatSessionOptions, 'getReadingAnchor' | 'onReadingAnchorRestored'> = options;
  let opened = false;
  let openRun = 0;
  let coldAttempts = 0;
  let coldTimer: TimerHandle | null = null;
  let accessTimer: TimerHandle | null = null;
  let pollTimer: TimerHandle | null = null;
  let lastReadSeq = 0;
  let endpointId: string | null = null;
  const cleanups: Array<() => void> = [];

  const cacheOf = () => cache.getState().byConversation[id];
  const readable = () => access.getState().canReadConversation(id);
  const accessRetrying = () => access.getState().conversationAccess(id)?.phase === 'retrying';
  const setPhase = (phase: ChatPhase, errorText: string | null = null) => state.setState({ phase, errorText });

  function receive(items: readonly ImMessage[], live: boolean): void {
    if (items.length === 0) return;
    deps.onNewMessages?.(id, items);
    cache.getState().mergeDelta(id, items);
    if (live) {
      const random = items.filter(
        (item) =>
          item.messageType === 'STICKER' &&
          item.displayPayload?.sticker &&
          (item.displayPayload.sticker as Record<string, unknown>).source === 'RANDOM',
      );
      if (random.length)
        state.setState({
          playOnceMessageIds: [...state.getState().playOnceMessageIds, ...random.map((item) => item.messageId)],
        });
    }
  }

  async function sendReceipt(seq: number): Promise<void> {
    if (!readEnabled || seq <= lastReadSeq) return;
    const participantId = cache.getState().participantsByConversation[id]?.myParticipantId;
    if (!participantId) return;
    lastReadSeq = seq;
    const body = { participantId, endpointId: endpointId ?? deps.endpoints.peekEndpointId(), readSeq: seq };
    const receipt = access
      .getState()
      .readConversation(id, () => deps.api.markRead(id, body))
      .then(() => {
        if (!readEnabled) return;
        const ownership = deps.checks.getIslandOwnership(id);
        const type =
          ownership.kind === 'listed' || ownership.kind === 'ordinary'
            ? ownership.island.conversationId === id
              ? 'GROUP'
              : 'DIRECT_AI'
            : 'GROUP';
        deps.clearConversationNotifications?.(id, type);
      })
      .catch(() => undefined);
    if (accessRetrying()) await receipt;
  }

  // forward sync: one machine per chat in the realtime manager, so it backs off and caps like every route
  const route = `chat:${id}`;
  async function forwardSync(context: ResyncRunContext): Promise<boolean> {
    if (!readable() || history.coldPullRunning()) return true;
    if (cacheOf()?.needsColdPull) {
      await history.coldPull();
      return true;
    }
    const generation = cache.getState().getGeneration(id);
    const current = cacheOf();
    const start = current?.syncedSeq ?? Math.max(0, highestCachedSeq(current) - PAGE_SIZE);
    let cursor = start;
    try {
      for (;;) {
        const page = await access.getState().readConversation(id, () =>
          deps.api.fetchMessages(id, {
            afterSeq: cursor,
            limit: PAGE_SIZE,
            endpointId: endpointId ?? deps.endpoints.peekEndpointId(),
          }),
        );
        if (cache.getState().getGeneration(id) !== generation) return true;
        receive(page.items, LIVE_TRIGGERS.has(context.trigger));
        const top = page.items.reduce((max, item) => Math.max(max, item.conversationSeq), cursor);
        const moved = top > cursor;
        cursor = top;
        if (!page.hasMore || page.items.length === 0 || !moved) break;
      }
    } catch (error) {
      if (error instanceof ConversationReadPaused || isConversationDenied(error)) return true;
      throw error;
    }
    cache.getState().advanceSyncedSeq(id, cursor);
    if (cursor > start) void sendReceipt(cursor);
    return true;
  }

  const trigger = (kind: string) => deps.realtime.triggerRoute(route, kind);

  const history = createChatHistory(id, deps, {
    state,
    trigger,
    getReadingAnchor: () => callbacks.getReadingAnchor?.() ?? null,
    onReadingAnchorRestored: (seq) => callbacks.onReadingAnchorRestored?.(seq),
    onReady: () => {
      setPhase('ready');
      coldAttempts = 0;
    },
  });
  const actions = createChatActions(id, deps, { state, reload: () => reopen() });

  function clearTimer(timer: TimerHandle | null): null {
    if (timer !== null) clock.clearTimeout(timer);
    return null;
  }

  async function resolveEndpoint(): Promise<string | null> {
    const cached = deps.endpoints.peekEndpointId();
    if (cached) return (await deps.endpoints.refreshEndpointId()) ?? cached;
    return deps.endpoints.ensureEndpointId().catch(() => null);
  }

  async function runOpen(): Promise<void> {
    const run = (openRun += 1);
    coldTimer = clearTimer(coldTimer);
    if (!readable()) {
      applyAccess();
      return;
    }
    endpointId = deps.endpoints.peekEndpointId();
    cache.getState().setOlder(id, []);
    void deps.exactRefetch.retryMessageRefetches(id);
    const initial = cacheOf();
    const warm = !!initial && initial.messages.length > 0 && !initial.needsColdPull;
    const retrying = accessRetrying();
    if (warm) {
      setPhase('ready');
      if (!retrying) trigger('enter');
      const topUp = deps.prefetchTopUpBelow?.() ?? null;
      if (topUp !== null && initial.hasMoreOlder && initial.messages.length < topUp) void history.loadOlder(true);
    } else {
      setPhase('loading');
    }
    const endpoint = resolveEndpoint().then((value) => (endpointId = value));
    void deps.participants.fetchConversationParticipants(id).catch(() => undefined);
    await endpoint;
    if (run !== openRun) return;
    try {
      if (warm) {
        if (retrying) await forwardSync({ attempt: 0, full: false, trigger: 'enter' });
        await deps.participants.fetchConversationParticipants(id).catch(() => undefined);
        void sendReceipt(highestCachedSeq(cacheOf()));
      } else if (initial?.needsColdPull) {
        await history.coldPull();
      } else {
        const generation = cache.getState().getGeneration(id);
        const page = await access
          .getState()
          .readConversation(id, () => deps.api.fetchMessages(id, { limit: PAGE_SIZE, endpointId }));
        if (run !== openRun || cache.getState().getGeneration(id) !== generation) return;
        cache.getState().seed(id, page.items, page.hasMore === true);
        await deps.participants.fetchConversationParticipants(id).catch(() => undefined);
        void sendReceipt(highestCachedSeq(cacheOf()));
        setPhase('ready');
        coldAttempts = 0;
      }
      if (retrying) {
        const neededColdPull = !!initial?.needsColdPull;
        access.getState().finishConversationAccessRetry(id, true);
        if (neededColdPull) trigger('resync');
      }
      deps.pendingMedia.refreshPendingMessageMedia(id);
    } catch (error) {
      if (run !== openRun) return;
      if (retrying) access.getState().finishConversationAccessRetry(id, false);
      if (error instanceof ConversationReadPaused || access.getState().conversationAccess(id)) {
        applyAccess();
        return;
      }
      if (!warm) {
        setPhase('error', deps.islandErrors.handleIslandError(error, 'message') ?? deps.translate('common.loadFailed'));
        scheduleColdRetry();
      }
    }
  }

  function scheduleColdRetry(): void {
    // the first open is attempt 1; `coldAttempts` counts the retries after it
    if (!opened || coldAttempts + 1 >= COLD_ENTRY_RETRY_LIMIT || access.getState().conversationAccess(id)) return;
    coldAttempts += 1;
    coldTimer = clearTimer(coldTimer);
    coldTimer = clock.setTimeout(() => {
      coldTimer = null;
      if (deps.isOnline?.() === false) {
        // offline: the attempt counts but only waits for the next one
        scheduleColdRetry();
        return;
      }
      void runOpen();
    }, chatRetryDelayMs(coldAttempts));
  }

  function applyAccess(): void {
    const record = access.getState().conversationAccess(id);
    if (!record) return;
    accessTimer = clearTimer(accessTimer);
    switch (record.phase) {
      case 'terminal':
        setPhase('terminal');
        return;
      case 'error':
      case 'verification-failed':
        setPhase('error', deps.translate('common.loadFailed'));
        return;
      case 'retry-wait':
        setPhase('loading');
        accessTimer = clock.setTimeout(
          () => {
            accessTimer = null;
            access.getState().beginConversationAccessRetry(id);
            void runOpen();
          },
          chatRetryDelayMs(record.retries + 1),
        );
        return;
      default:
        setPhase('loading');
    }
  }

  function reopen(): void {
    coldAttempts = 0;
    void runOpen();
  }

  function startPoll(): void {
    pollTimer = clearTimer(pollTimer);
    const tick = () => {
      pollTimer = clock.setTimeout(() => {
        if (state.getState().phase === 'ready' && deps.realtime.getStatus() !== 'ready') trigger('poll');
        tick();
      }, CHAT_POLL_INTERVAL_MS);
    };
    tick();
  }

  function onEvent(event: ConversationEvent): void {
    if (event.eventType === 'PARTICIPANT_ADDED' || event.eventType === 'PARTICIPANT_LEFT') {
      void deps.participants.fetchConversationParticipants(id).catch(() => undefined);
    }
    if (event.eventType === 'AGENT_REPLY_STARTED' || event.eventType === 'ASSISTANT_REPLY_SKIPPED')
      deps.onAgentEvent?.(id, event);
    if (!event.eventType.startsWith('MESSAGE_') || isMediaOnlyEdit(event)) return;
    if (event.eventType === 'MESSAGE_REACTIONS_UPDATED' && event.payload.message) return;
    trigger('ws');
  }

  return {
    conversationId: id,
    state,
    ...history,
    ...actions,

    open() {
      if (opened) return;
      opened = true;
      deps.pendingMedia.resetMessageMediaRetrySession(id);
      cleanups.push(cache.markConversationOpen(id));
      cleanups.push(deps.realtime.subscribeResync(forwardSync, route));
      cleanups.push(
        deps.realtime.subscribeRetryNow(() => {
          if (cacheOf()?.needsColdPull) trigger('resync');
        }),
      );
      cleanups.push(deps.events.subscribe(id, onEvent));
      cleanups.push(
        deps.islandMessageChanges.subscribeConversationColdPull(id, () => {
          history.resetAnchor();
          trigger('resync');
        }),
      );
      let previousRecord = access.getState().conversationAccess(id);
      cleanups.push(
        access.subscribe(() => {
          const record = access.getState().conversationAccess(id);
          if (record === previousRecord) return;
          const leftTerminal = previousRecord?.phase === 'terminal' && record?.phase !== 'terminal';
          previousRecord = record;
          if (leftTerminal) reopen();
          else if (record) applyAccess();
        }),
      );
      startPoll();
      void runOpen();
    },

    close() {
      if (!opened) return;
      opened = false;
      openRun += 1;
      coldTimer = clearTimer(coldTimer);
      accessTimer = clearTimer(accessTimer);
      pollTimer = clearTimer(pollTimer);
      for (const cleanup of cleanups.splice(0)) cleanup();
      cache.getState().releaseReading(id);
    },

    reload() {
      if (access.getState().conversationAccess(id)) void access.getState().retryConversationAccess(id);
      else reopen();
    },

    setReadEnabled(enabled) {
      const was = readEnabled;
      readEnabled = enabled;
      if (enabled && !was) void sendReceipt(highestCachedSeq(cacheOf()));
    },

    setOptions(next) {
      callbacks = next;
    },

    consumePlayOnce(messageId) {
      state.setState({
        playOnceMessageIds: state.getState().playOnceMessageIds.filter((value) => value !== messageId),
      });
    },
  };
}
