import { createStore, type StoreApi } from 'zustand/vanilla';
import { isDeferredCard, isHiddenCard, type AttachedCard } from './attached-card.ts';
import type { CardAction } from './card-actions.ts';
import type { CardActionOutcome } from './card-op-ids.ts';
import {
  displayedCard,
  emptyCardState,
  expireCard,
  invalidateCard,
  isCardStale,
  mergeCardState,
  newCardEntry,
  removeCardOperation,
  type CardEntry,
  type ConversationCardState,
} from './card-state.ts';
import { CARD_REQUEST_TIMEOUT_MS, MAX_CARD_STATE_IDS, type CardsApi } from './cards-api.ts';

export const CARD_FETCH_DELAY_MS = 500;
export const CARD_FETCH_SPACING_MS = 1000;
export const CARD_REVALIDATE_AFTER_MS = 30_000;
export const CARD_BACKOFF_MAX_MS = 30_000;
const MAX_TIMER_MS = 2_147_483_647;

export interface CardStateStore {
  conversations: Record<string, ConversationCardState>;
}

export interface CardSyncPolicy {
  canRead?(conversationId: string): boolean;
  canAct?(conversationId: string, action: CardAction): boolean;
  canReopenFromDeferred?(conversationId: string): boolean;
  /** True when the error was the island refusing the conversation (its toast is the policy's to show). */
  onCapabilityError?(conversationId: string, error: unknown): boolean;
  isDefinitiveActionError?(conversationId: string, error: unknown): boolean;
  onActionDropped?(reason: string, action: CardAction): void;
}

export interface CardSyncDeps {
  api: CardsApi;
  policy?: CardSyncPolicy;
  uuid: () => string;
  now?: () => number;
  random?: () => number;
}

export interface CardMessage {
  messageId: string;
  conversationId: string;
  displayPayload?: Record<string, unknown> | null;
}

export interface CardSync {
  store: StoreApi<CardStateStore>;
  beginRead(conversationIds: readonly string[]): (messages: readonly CardMessage[]) => void;
  setVisible(conversationId: string, messageIds: readonly string[], viewport?: string): void;
  invalidateDeps(deps: readonly string[]): void;
  invalidateAll(reason: 'reconnect' | 'foreground'): void;
  seedDeferred(conversationId: string, messageIds: readonly string[]): void;
  retry(conversationId: string, messageId: string): void;
  act(
    conversationId: string,
    messageId: string,
    action: CardAction,
    options?: { headline?: string; opId?: string },
  ): Promise<CardActionOutcome>;
  subscribeBeforeCardStateChange(listener: (conversationId: string) => void): () => void;
  reset(): void;
}

interface Runtime {
  generation: number;
  fetchTimer: ReturnType<typeof setTimeout> | null;
  expiryTimer: ReturnType<typeof setTimeout> | null;
  dueAt: number | null;
  lastFetchAt: number;
  failures: number;
  backoffUntil: number;
  jitterUntil: number;
  fetching: AbortController | null;
  forced: Set<string>;
}

const backoffFor = (failures: number) => Math.min(CARD_BACKOFF_MAX_MS, 1000 * 2 ** Math.min(failures, 5));

export function createCardSync(deps: CardSyncDeps): CardSync {
  const now = deps.now ?? Date.now;
  const random = deps.random ?? Math.random;
  const policy = deps.policy ?? {};
  const store = createStore<CardStateStore>()(() => ({ conversations: {} }));
  const runtimes = new Map<string, Runtime>();
  const visible = new Map<string, Map<string, Set<string>>>();
  const beforeChange = new Set<(conversationId: string) => void>();
  const actionQueues = new Map<string, Promise<unknown>>();
  const runningCardActions = new Map<string, number>();
  let seq = 0;
  let generation = 0;

  const nextSeq = () => ++seq;

  function runtime(conversationId: string): Runtime {
    let rt = runtimes.get(conversationId);
    if (!rt) {
      rt = {
        generation,
        fetchTimer: null,
        expiryTimer: null,
        dueAt: null,
        lastFetchAt: Number.NEGATIVE_INFINITY,
        failures: 0,
        backoffUntil: 0,
        jitterUntil: 0,
        fetching: null,
        forced: new Set(),
      };
      runtimes.set(conversationId, rt);
    }
    return rt;
  }

  const conversation = (id: string) => store.getState().conversations[id] ?? emptyCardState();

  function write(conversationId: string, next: ConversationCardState) {
    if (next === store.getState().conversations[conversationId]) return;
    for (const listener of beforeChange) listener(conversationId);
    store.setState((s) => ({ conversations: { ...s.conversations, [conversationId]: next } }));
  }

  function updateEntries(
    conversationId: string,
    change: (entries: Record<string, CardEntry>) => Record<string, CardEntry>,
  ) {
    const state = conversation(conversationId);
    write(conversationId, { ...state, entries: change(state.entries) });
  }

  const updateEntry = (conversationId: string, messageId: string, change: (entry: CardEntry) => CardEntry) =>
    updateEntries(conversationId, (entries) => {
      const entry = entries[messageId];
      return entry ? { ...entries, [messageId]: change(entry) } : entries;
    });

  const isVisible = (conversationId: string, messageId: string) =>
    [...(visible.get(conversationId)?.values() ?? [])].some((ids) => ids.has(messageId));

  function stopTimers(rt: Runtime) {
    if (rt.fetchTimer) clearTimeout(rt.fetchTimer);
    if (rt.expiryTimer) clearTimeout(rt.expiryTimer);
    rt.fetchTimer = null;
    rt.expiryTimer = null;
  }

  function disable(conversationId: string) {
    const rt = runtime(conversationId);
    stopTimers(rt);
    rt.fetching?.abort();
    rt.fetching = null;
    rt.generation += 1;
    rt.forced.clear();
    rt.dueAt = null;
    write(conversationId, { disabled: true, entries: {} });
  }

  function candidates(conversationId: string): string[] {
    const state = conversation(conversationId);
    if (state.disabled) return [];
    const rt = runtime(conversationId);
    const wanted = (id: string) => {
      const entry = state.entries[id];
      return entry && isCardStale(entry) && !entry.inflight;
    };
    const forced = [...rt.forced].filter(wanted);
    const shown = Object.keys(state.entries).filter(
      (id) => !rt.forced.has(id) && isVisible(conversationId, id) && wanted(id),
    );
    return [...forced, ...shown];
  }

  function schedule(conversationId: string, immediate = false) {
    const rt = runtime(conversationId);
    if (rt.fetching || (policy.canRead && !policy.canRead(conversationId))) return;
    const ids = candidates(conversationId);
    if (ids.length === 0) {
      rt.dueAt = null;
      return;
    }
    const forced = ids.some((id) => rt.forced.has(id));
    const at = now();
    if (immediate || forced) rt.dueAt = at;
    else rt.dueAt ??= at + CARD_FETCH_DELAY_MS;
    const due = Math.max(
      rt.dueAt,
      rt.lastFetchAt + CARD_FETCH_SPACING_MS,
      forced ? 0 : rt.backoffUntil,
      rt.jitterUntil,
    );
    if (rt.fetchTimer) clearTimeout(rt.fetchTimer);
    rt.fetchTimer = setTimeout(
      () => {
        rt.fetchTimer = null;
        void fetchCards(conversationId);
      },
      Math.max(0, due - at),
    );
  }

  function armExpiry(conversationId: string) {
    const rt = runtime(conversationId);
    if (rt.expiryTimer) clearTimeout(rt.expiryTimer);
    rt.expiryTimer = null;
    const times = Object.values(conversation(conversationId).entries)
      .filter((e) => e.applied && e.validUntil !== null && e.expiredSeq !== e.applied.seq)
      .map((e) => e.validUntil as number);
    if (times.length === 0) return;
    const delay = Math.min(MAX_TIMER_MS, Math.max(0, Math.min(...times) - now()));
    rt.expiryTimer = setTimeout(() => {
      rt.expiryTimer = null;
      const at = now();
      updateEntries(conversationId, (entries) =>
        Object.fromEntries(Object.entries(entries).map(([id, e]) => [id, expireCard(e, at)])),
      );
      armExpiry(conversationId);
      schedule(conversationId);
    }, delay);
  }

  async function fetchCards(conversationId: string) {
    const rt = runtime(conversationId);
    const ids = candidates(conversationId).slice(0, MAX_CARD_STATE_IDS);
    if (ids.length === 0 || rt.fetching) return;
    const startGeneration = rt.generation;
    const entriesAtStart = conversation(conversationId).entries;
    const marks = new Map(ids.map((id) => [id, { seq: nextSeq(), invAtStart: entriesAtStart[id]?.inv ?? 0 }]));
    updateEntries(conversationId, (entries) => {
      const next = { ...entries };
      for (const [id, inflight] of marks) {
        const entry = next[id];
        if (entry) next[id] = { ...entry, inflight };
      }
      return next;
    });
    for (const id of ids) rt.forced.delete(id);
    rt.dueAt = null;
    rt.lastFetchAt = now();
    const controller = new AbortController();
    rt.fetching = controller;
    const timeout = setTimeout(() => controller.abort(new Error('Card request timed out')), CARD_REQUEST_TIMEOUT_MS);
    // A read that throws counts as failed; an answer counts by the cards it brought.
    let failed = true;
    const got = new Set<string>();
    try {
      const answer = await deps.api.fetchState(conversationId, ids, controller.signal);
      if (rt.generation !== startGeneration) return;
      if (answer.disabled) {
        disable(conversationId);
        return;
      }
      const at = now();
      updateEntries(conversationId, (entries) => {
        const next = { ...entries };
        for (const { messageId, attachedCard } of answer.cards) {
          const mark = marks.get(messageId);
          if (!mark || !next[messageId]) continue;
          got.add(messageId);
          next[messageId] = mergeCardState(next[messageId], attachedCard, mark, at);
        }
        return next;
      });
      failed = got.size < ids.length;
    } catch (error) {
      if (rt.generation !== startGeneration) return;
      if (policy.onCapabilityError?.(conversationId, error)) {
        disable(conversationId);
        return;
      }
    } finally {
      clearTimeout(timeout);
      if (rt.fetching === controller) rt.fetching = null;
    }
    updateEntries(conversationId, (entries) => {
      const next = { ...entries };
      for (const [id, mark] of marks) {
        const entry = next[id];
        if (!entry) continue;
        const newer = mark.seq > (entry.applied?.seq ?? 0) && mark.seq > entry.barrierSeq;
        next[id] = { ...entry, inflight: null, readError: got.has(id) ? entry.readError : entry.readError || newer };
      }
      return next;
    });
    if (failed) {
      rt.backoffUntil = now() + backoffFor(rt.failures);
      rt.failures += 1;
    } else {
      rt.failures = 0;
      rt.backoffUntil = 0;
    }
    armExpiry(conversationId);
    schedule(conversationId);
  }

  function mergeRead(conversationId: string, message: CardMessage, invAtStart: number | undefined, readSeq: number) {
    const card = message.displayPayload?.attachedCard;
    if (card === undefined) return;
    updateEntries(conversationId, (entries) => {
      const entry = entries[message.messageId] ?? newCardEntry();
      const merged = mergeCardState(entry, card, { seq: readSeq, invAtStart: invAtStart ?? entry.inv }, now());
      return { ...entries, [message.messageId]: merged };
    });
  }

  function broughtFullCard(conversationId: string, message: CardMessage): boolean {
    const card = message.displayPayload?.attachedCard as AttachedCard | undefined;
    if (!card || typeof card !== 'object') return false;
    if (isHiddenCard(card)) return false;
    if (isDeferredCard(card)) return policy.canReopenFromDeferred?.(conversationId) ?? false;
    return true;
  }

  function invalidateWhere(test: (conversationId: string, entry: CardEntry) => boolean) {
    for (const conversationId of Object.keys(store.getState().conversations)) {
      updateEntries(conversationId, (entries) =>
        Object.fromEntries(
          Object.entries(entries).map(([id, e]) => [id, test(conversationId, e) ? invalidateCard(e) : e]),
        ),
      );
      schedule(conversationId);
    }
  }

  const dropped = (reason: string, action: CardAction): CardActionOutcome => {
    policy.onActionDropped?.(reason, action);
    return 'cancelled';
  };

  const actionKey = (conversationId: string, messageId: string, action: CardAction) => {
    if (action.type === 'reminder.setStatus') return `task:${action.args.taskId}`;
    if (action.type === 'app.update' || action.type === 'app.delete') {
      return `app:${conversationId}:${messageId}:${action.args.id}`;
    }
    return `card:${conversationId}:${messageId}`;
  };

  async function runAction(
    conversationId: string,
    messageId: string,
    action: CardAction,
    opId: string,
    startGeneration: number,
  ): Promise<CardActionOutcome> {
    const rt = runtime(conversationId);
    const undo = () => updateEntry(conversationId, messageId, (e) => removeCardOperation(e, opId));
    if (rt.generation !== startGeneration || conversation(conversationId).disabled) {
      undo();
      return dropped('context_changed', action);
    }
    if (policy.canAct && !policy.canAct(conversationId, action)) {
      undo();
      return dropped('capability_changed', action);
    }
    const controller = new AbortController();
    const timeout = setTimeout(() => controller.abort(new Error('Card request timed out')), CARD_REQUEST_TIMEOUT_MS);
    try {
      const answer = await deps.api.act(conversationId, messageId, { ...action, opId }, controller.signal);
      if (rt.generation !== startGeneration) return dropped('context_changed', action);
      if (!answer.ok) {
        if (answer.code === 'cards_disabled') {
          disable(conversationId);
          return dropped('cards_disabled', action);
        }
        undo();
        return answer.code === 'read_only' ? 'read_only' : 'failed';
      }
      const before = conversation(conversationId).entries[messageId];
      const oldDeps = before?.deps ?? [];
      const actionSeq = nextSeq();
      updateEntry(conversationId, messageId, (e) =>
        removeCardOperation(
          mergeCardState(e, answer.attachedCard, { seq: actionSeq, invAtStart: e.inv }, now(), 'action'),
          opId,
        ),
      );
      const after = conversation(conversationId).entries[messageId];
      const shared = new Set([...oldDeps, ...(after?.deps ?? [])]);
      invalidateWhere((c, e) => !(c === conversationId && e === after) && e.deps.some((d) => shared.has(d)));
      if (after && after.applied?.seq !== actionSeq) {
        updateEntry(conversationId, messageId, invalidateCard);
        rt.forced.add(messageId);
        schedule(conversationId, true);
      }
      return 'success';
    } catch (error) {
      undo();
      if (rt.generation !== startGeneration) return dropped('context_changed', action);
      if (policy.onCapabilityError?.(conversationId, error)) return dropped('capability_error', action);
      if (policy.isDefinitiveActionError?.(conversationId, error)) return 'failed';
      updateEntry(conversationId, messageId, invalidateCard);
      rt.forced.add(messageId);
      schedule(conversationId, true);
      return 'unknown';
    } finally {
      clearTimeout(timeout);
    }
  }

  return {
    store,
    beginRead(conversationIds) {
      const readSeq = nextSeq();
      const started = new Map(
        conversationIds.map((id) => {
          const state = conversation(id);
          const invs = new Map(Object.entries(state.entries).map(([m, e]) => [m, e.inv]));
          return [id, { disabled: state.disabled, invs, generation: runtime(id).generation }];
        }),
      );
      return (messages) => {
        for (const message of messages) {
          const start = started.get(message.conversationId);
          if (!start) continue;
          const id = message.conversationId;
          if (conversation(id).disabled) {
            if (!start.disabled || !broughtFullCard(id, message)) continue;
            runtime(id).generation += 1;
            write(id, emptyCardState());
          }
          mergeRead(id, message, start.invs.get(message.messageId), readSeq);
        }
        for (const id of started.keys()) {
          armExpiry(id);
          schedule(id);
        }
      };
    },
    setVisible(conversationId, messageIds, viewport = 'default') {
      const viewports = visible.get(conversationId) ?? new Map<string, Set<string>>();
      visible.set(conversationId, viewports);
      const wasVisible = new Set(messageIds.filter((id) => isVisible(conversationId, id)));
      viewports.set(viewport, new Set(messageIds));
      const at = now();
      updateEntries(conversationId, (entries) => {
        const next = { ...entries };
        for (const id of messageIds) {
          const entry = next[id];
          if (!entry || wasVisible.has(id)) continue;
          const old = entry.lastValidatedAt === null || at - entry.lastValidatedAt > CARD_REVALIDATE_AFTER_MS;
          if (old) next[id] = invalidateCard(entry);
        }
        return next;
      });
      schedule(conversationId);
    },
    invalidateDeps(keys) {
      const wanted = new Set(keys);
      invalidateWhere((_c, e) => e.deps.some((d) => wanted.has(d)));
    },
    invalidateAll(reason) {
      if (reason === 'reconnect') {
        for (const id of Object.keys(store.getState().conversations)) {
          runtime(id).jitterUntil = now() + random() * 2000;
        }
      }
      invalidateWhere(() => true);
    },
    seedDeferred(conversationId, messageIds) {
      updateEntries(conversationId, (entries) => {
        const next = { ...entries };
        for (const id of messageIds) {
          const entry = next[id];
          if (entry && !entry.applied && entry.deps.length === 0)
            next[id] = { ...entry, deps: [`reminders:${conversationId}`] };
        }
        return next;
      });
    },
    retry(conversationId, messageId) {
      const entry = conversation(conversationId).entries[messageId];
      if (!entry?.readError || entry.inflight || !isVisible(conversationId, messageId)) return;
      updateEntry(conversationId, messageId, (e) => (isCardStale(e) ? e : invalidateCard(e)));
      runtime(conversationId).forced.add(messageId);
      schedule(conversationId, true);
    },
    async act(conversationId, messageId, action, options = {}) {
      const state = conversation(conversationId);
      const entry = state.entries[messageId];
      if (state.disabled) return dropped('cards_disabled', action);
      if (!entry?.applied) return dropped('no_card', action);
      if (isHiddenCard(entry.applied.card)) return dropped('hidden', action);
      const shown = displayedCard(entry) as { data?: Record<string, unknown> } | null;
      if (action.type === 'fire.ack' && shown?.data?.canAck !== true) return dropped('not_ackable', action);
      const opId = options.opId ?? deps.uuid();
      if (action.type === 'reminder.setStatus' || action.type === 'app.update' || action.type === 'fire.ack') {
        const op = { opId, action, ...(options.headline !== undefined ? { headline: options.headline } : {}) };
        updateEntry(conversationId, messageId, (e) => ({ ...e, optimistic: [...e.optimistic, op] }));
      }
      const key = actionKey(conversationId, messageId, action);
      const startGeneration = runtime(conversationId).generation;
      const previous = actionQueues.get(key) ?? Promise.resolve();
      const cardKey = `${conversationId}:${messageId}`;
      runningCardActions.set(cardKey, (runningCardActions.get(cardKey) ?? 0) + 1);
      const turn = previous.then(() => runAction(conversationId, messageId, action, opId, startGeneration));
      const settled = turn.catch(() => undefined);
      actionQueues.set(key, settled);
      try {
        return await turn;
      } finally {
        runningCardActions.set(cardKey, (runningCardActions.get(cardKey) ?? 1) - 1);
        if (actionQueues.get(key) === settled) actionQueues.delete(key);
      }
    },
    subscribeBeforeCardStateChange(listener) {
      beforeChange.add(listener);
      return () => beforeChange.delete(listener);
    },
    reset() {
      generation += 1;
      for (const rt of runtimes.values()) {
        stopTimers(rt);
        rt.fetching?.abort();
        rt.generation += 1;
      }
      runtimes.clear();
      visible.clear();
      actionQueues.clear();
      store.setState({ conversations: {} });
    },
  };
}
