import type { BigOctopusConversation, BigOctopusMessage } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import { isEndpointRejectedError, type EndpointRegistry } from '../im/endpoint-registry.ts';
import type { RealtimeClock, TimerHandle } from '../realtime/clock.ts';
import { BigOctopusUnavailableError, isRetryableProbeError, type BigOctopusApi } from './big-octopus-api.ts';
import type { BigOctopusEntryHints } from './big-octopus-entry-hint.ts';

export const BIG_OCTOPUS_PATH = '/chat/big-octopus';
export const BIG_OCTOPUS_PAGE_SIZE = 50;
export const BIG_OCTOPUS_MAX_PAGES_PER_REFRESH = 20;
/** How long the chat says the agent is reading after a send, at most. */
export const BIG_OCTOPUS_LOOKING_LIMIT_MS = 90000;

export type BigOctopusStatus = 'idle' | 'checking' | 'ready' | 'error' | 'unavailable';
export type BigOctopusRefreshMode = 'baseline' | 'realtime';

export interface BigOctopusSummary extends Omit<BigOctopusConversation, 'conversationId' | 'myParticipantId'> {
  conversationId: string;
  myParticipantId: string | null;
}

export interface BigOctopusPending {
  clientMessageId: string;
  text: string;
  status: 'sending' | 'accepted' | 'failed';
  createdAt: number;
}

export interface BigOctopusNotice {
  conversationId: string;
  text: string;
  canNotify(): boolean;
}

export interface BigOctopusState {
  status: BigOctopusStatus;
  probeRetryable: boolean;
  summary: BigOctopusSummary | null;
  messages: readonly BigOctopusMessage[];
  pending: readonly BigOctopusPending[];
  historyStatus: 'loading' | 'ready' | 'error';
  latestRequest: number;
  nextBeforeSeq: number | null;
  historyClearRevision: number;
  /** The send the agent is reading, until its answer comes (or the limit passes). */
  looking: { clientMessageId: string; since: number } | null;
  setBigOctopusAccount(userNo: string | null, baseUrl: string): void;
  refreshBigOctopus(mode?: BigOctopusRefreshMode): Promise<boolean>;
  setBigOctopusFocused(conversationId: string, focused: boolean): void;
  loadOlderBigOctopusMessages(): Promise<void>;
  sendBigOctopusText(conversationId: string, clientMessageId: string, text: string): Promise<boolean>;
  clearBigOctopusHistory(conversationId: string): Promise<boolean>;
  toggleBigOctopusMute(conversationId: string): Promise<boolean>;
  subscribeBigOctopusMessages(listener: (notice: BigOctopusNotice) => void): () => void;
  subscribeBigOctopusRead(listener: () => void): () => void;
  requestLatest(): void;
  reset(): void;
}

export type BigOctopusStore = StoreApi<BigOctopusState>;

export interface BigOctopusStoreDeps {
  api: BigOctopusApi;
  endpoints: Pick<EndpointRegistry, 'ensureEndpointId' | 'invalidateEndpointId' | 'peekEndpointId'>;
  clock: RealtimeClock;
  currentUserNo(): string | null;
  hints?: BigOctopusEntryHints;
}

interface Account {
  userNo: string;
  baseUrl: string;
  controller: AbortController;
  cursor: number | null;
  acked: number;
  read: number;
  cleared: number;
  focused: boolean;
}

const INITIAL = {
  status: 'idle' as BigOctopusStatus,
  probeRetryable: false,
  summary: null,
  messages: [] as readonly BigOctopusMessage[],
  pending: [] as readonly BigOctopusPending[],
  historyStatus: 'loading' as const,
  latestRequest: 0,
  nextBeforeSeq: null,
  historyClearRevision: 0,
  looking: null,
};

/** `useBigOctopusStore`: the user's own conversation with the service-wide agent. */
export function createBigOctopusStore(deps: BigOctopusStoreDeps): BigOctopusStore {
  let account: Account | null = null;
  let refreshing: Promise<boolean> | null = null;
  let queued: Promise<boolean> | null = null;
  let watermarking = false;
  let watermarkAgain = false;
  let loadingOlder = false;
  let lookingTimer: TimerHandle | null = null;
  const messageListeners = new Set<(notice: BigOctopusNotice) => void>();
  const readListeners = new Set<() => void>();

  return createStore<BigOctopusState>()((set, get) => {
    const mine = (acc: Account) => () =>
      account === acc && !acc.controller.signal.aborted && deps.currentUserNo() === acc.userNo;
    const call = (acc: Account) => ({ signal: acc.controller.signal, isContextCurrent: mine(acc) });
    const tellRead = () => readListeners.forEach((listener) => listener());
    const seen = (acc: Account) => Math.max(acc.read, acc.cleared);
    const myId = () => get().summary?.myParticipantId ?? null;

    const stopLooking = () => {
      if (lookingTimer !== null) deps.clock.clearTimeout(lookingTimer);
      lookingTimer = null;
      if (get().looking) set({ looking: null });
    };

    async function withEndpoint<T>(acc: Account, run: (endpointId: string) => Promise<T>): Promise<T> {
      const first = await deps.endpoints.ensureEndpointId();
      try {
        return await run(first);
      } catch (error) {
        if (!isEndpointRejectedError(error) || !mine(acc)()) throw error;
        if (deps.endpoints.peekEndpointId() === first) await deps.endpoints.invalidateEndpointId();
        return run(await deps.endpoints.ensureEndpointId());
      }
    }

    function becomeUnavailable(): void {
      stopLooking();
      const acc = account;
      if (acc) void deps.hints?.forget(acc.userNo, acc.baseUrl);
      set({ ...INITIAL, status: 'unavailable', latestRequest: get().latestRequest });
    }

    function applyCleared(acc: Account, cleared: number): void {
      if (cleared <= acc.cleared) return;
      acc.cleared = cleared;
      const { summary } = get();
      const emptied = summary && summary.highWatermark <= cleared;
      stopLooking();
      set((state) => ({
        messages: state.messages.filter((m) => m.conversationSeq > cleared),
        pending: state.pending.filter((p) => p.status === 'sending'),
        nextBeforeSeq: state.nextBeforeSeq !== null && state.nextBeforeSeq <= cleared ? null : state.nextBeforeSeq,
        summary:
          summary && emptied
            ? { ...summary, lastMessagePreview: null, lastMessageAt: null, unreadCount: 0 }
            : state.summary,
      }));
      tellRead();
    }

    function merge(acc: Account, items: readonly BigOctopusMessage[]): void {
      const conversationId = get().summary?.conversationId;
      const me = myId();
      const byId = new Map(get().messages.map((m) => [m.messageId, m] as const));
      const delivered = new Set<string>();
      for (const item of items) {
        if (item.conversationId !== conversationId || item.conversationSeq <= acc.cleared) continue;
        const known = byId.get(item.messageId);
        if (known) {
          if (!known.clientMessageId && item.clientMessageId) byId.set(item.messageId, { ...known, ...item });
        } else byId.set(item.messageId, item);
        if (item.senderParticipantId === me && item.clientMessageId) delivered.add(item.clientMessageId);
      }
      const messages = [...byId.values()].sort((a, b) => a.conversationSeq - b.conversationSeq);
      set((state) => ({
        messages,
        pending: delivered.size ? state.pending.filter((p) => !delivered.has(p.clientMessageId)) : state.pending,
      }));
      settleLooking(messages);
    }

    function settleLooking(messages: readonly BigOctopusMessage[]): void {
      const looking = get().looking;
      if (!looking) return;
      const me = myId();
      const sent = messages.find((m) => m.clientMessageId === looking.clientMessageId && m.senderParticipantId === me);
      if (sent && messages.some((m) => m.senderParticipantId !== me && m.conversationSeq > sent.conversationSeq))
        stopLooking();
    }

    function unreadNow(acc: Account, summary: BigOctopusSummary, serverCount: number): number {
      const reached = Math.max(seen(acc), acc.focused && acc.cursor !== null ? acc.cursor : 0);
      if (summary.highWatermark <= reached) return 0;
      return acc.focused ? (get().summary?.unreadCount ?? 0) : serverCount;
    }

    function canNotify(acc: Account, message: BigOctopusMessage, version: number): boolean {
      const summary = get().summary;
      return (
        mine(acc)() &&
        !!summary &&
        summary.unreadCount > 0 &&
        !acc.focused &&
        summary.notificationLevel !== 'NONE' &&
        summary.settingsVersion === version &&
        message.conversationSeq > seen(acc)
      );
    }

    function notifyCandidates(acc: Account, candidates: readonly BigOctopusMessage[]): void {
      const summary = get().summary;
      if (!summary) return;
      const version = summary.settingsVersion;
      for (const message of candidates) {
        const check = () => canNotify(acc, message, version);
        if (!check()) continue;
        const notice = { conversationId: summary.conversationId, text: message.displayPayload.text, canNotify: check };
        messageListeners.forEach((listener) => listener(notice));
      }
    }

    async function updateWatermarks(acc: Account): Promise<void> {
      if (watermarking) {
        watermarkAgain = true;
        return;
      }
      watermarking = true;
      try {
        do {
          watermarkAgain = false;
          const cursor = acc.cursor;
          if (cursor === null || !mine(acc)()) break;
          if (cursor > acc.acked) {
            await withEndpoint(acc, (endpointId) => deps.api.ack({ endpointId, ackedSeq: cursor }, call(acc)));
            acc.acked = Math.max(acc.acked, cursor);
          }
          if (acc.focused && cursor > seen(acc)) {
            await withEndpoint(acc, (endpointId) => deps.api.read({ endpointId, readSeq: cursor }, call(acc)));
            acc.read = Math.max(acc.read, cursor);
            const summary = get().summary;
            if (summary && summary.highWatermark <= acc.read) {
              set({ summary: { ...summary, unreadCount: 0 } });
              tellRead();
            } else void get().refreshBigOctopus('baseline');
          }
        } while (watermarkAgain && acc.cursor !== null && acc.cursor > acc.acked);
      } catch {
        // the next refresh tries again
      } finally {
        watermarking = false;
      }
    }

    async function pullForward(acc: Account, mode: BigOctopusRefreshMode): Promise<boolean> {
      const current = mine(acc);
      const start = acc.cursor;
      if (start === null) {
        try {
          const page = await deps.api.messages({ limit: BIG_OCTOPUS_PAGE_SIZE }, call(acc));
          if (!current()) return false;
          merge(acc, page.items);
          const seqs = page.items.map((m) => m.conversationSeq);
          acc.cursor = Math.max(page.nextAfterSeq ?? 0, ...seqs, acc.cleared, get().summary?.highWatermark ?? 0);
          const lowest = seqs.length ? Math.min(...seqs) : null;
          set({ historyStatus: 'ready', nextBeforeSeq: page.nextBeforeSeq ?? (page.hasMore ? lowest : null) });
        } catch (error) {
          if (error instanceof BigOctopusUnavailableError) throw error;
          if (current()) set({ historyStatus: 'error' });
          return false;
        }
        return true;
      }
      const fresh: BigOctopusMessage[] = [];
      for (let page = 0; page < BIG_OCTOPUS_MAX_PAGES_PER_REFRESH; page += 1) {
        const cursor = acc.cursor ?? 0;
        if (cursor >= (get().summary?.highWatermark ?? 0)) return true;
        const reply = await deps.api.messages({ afterSeq: cursor, limit: BIG_OCTOPUS_PAGE_SIZE }, call(acc));
        if (!current()) return false;
        merge(acc, reply.items);
        fresh.push(...reply.items);
        const next = Math.max(cursor, reply.nextAfterSeq ?? 0, ...reply.items.map((m) => m.conversationSeq));
        acc.cursor = next;
        if (mode === 'realtime')
          notifyCandidates(
            acc,
            reply.items.filter((m) => eligible(m) && m.conversationSeq > start),
          );
        if (next <= cursor || !reply.hasMore) return true;
      }
      // More than one refresh can carry: the next run goes on from here.
      if ((acc.cursor ?? 0) < (get().summary?.highWatermark ?? 0)) void get().refreshBigOctopus(mode);
      return true;
    }

    function eligible(message: BigOctopusMessage): boolean {
      if (!message.notificationEligible || message.senderParticipantId === myId()) return false;
      const agents = (get().summary?.participants ?? []).filter((p) => p.participantType === 'AI_AGENT');
      return agents.length === 0 || agents.some((p) => p.participantId === message.senderParticipantId);
    }

    async function runRefresh(acc: Account, mode: BigOctopusRefreshMode): Promise<boolean> {
      const current = mine(acc);
      if (!get().summary) set({ status: 'checking' });
      let probe: BigOctopusConversation | null;
      try {
        probe = await deps.api.conversation(call(acc));
      } catch (error) {
        if (!current()) return false;
        if (error instanceof BigOctopusUnavailableError) becomeUnavailable();
        else if (!get().summary) set({ status: 'error', probeRetryable: isRetryableProbeError(error) });
        return false;
      }
      if (!current()) return false;
      if (!probe) {
        becomeUnavailable();
        return false;
      }
      if (!probe.conversationId) {
        if (!get().summary) set({ status: 'error', probeRetryable: false });
        return false;
      }
      const previous = get().summary;
      if (previous && previous.conversationId !== probe.conversationId) {
        Object.assign(acc, { cursor: null, acked: 0, read: 0, cleared: 0 });
        stopLooking();
        set({ messages: [], pending: [], nextBeforeSeq: null, historyStatus: 'loading', summary: null });
      }
      const owner = probe.participants.find((p) => p.participantType === 'NATURAL_USER' && p.role === 'OWNER');
      const local = get().summary;
      const keepLocal = !!local && local.settingsVersion > probe.settingsVersion;
      acc.read = Math.max(acc.read, probe.lastReadSeq);
      applyCleared(acc, probe.clearedBeforeSeq);
      const summary: BigOctopusSummary = {
        ...probe,
        conversationId: probe.conversationId,
        myParticipantId: probe.myParticipantId ?? owner?.participantId ?? null,
        settingsVersion: keepLocal ? local.settingsVersion : probe.settingsVersion,
        notificationLevel: keepLocal ? local.notificationLevel : probe.notificationLevel,
      };
      set({ summary: { ...summary, unreadCount: unreadNow(acc, summary, probe.unreadCount) }, status: 'ready' });
      try {
        if (!(await pullForward(acc, mode))) return false;
      } catch (error) {
        if (current() && error instanceof BigOctopusUnavailableError) becomeUnavailable();
        return false;
      }
      const now = get().summary;
      if (now) set({ summary: { ...now, unreadCount: unreadNow(acc, now, probe.unreadCount) } });
      void updateWatermarks(acc);
      return current();
    }

    function refresh(mode: BigOctopusRefreshMode = 'baseline'): Promise<boolean> {
      const acc = account;
      if (!acc || !mine(acc)()) return Promise.resolve(false);
      if (refreshing) {
        // One more run after the one in flight, however many ask meanwhile.
        queued ??= refreshing
          .catch(() => false)
          .then(() => {
            queued = null;
            return refresh(mode);
          });
        return queued;
      }
      const run = runRefresh(acc, mode).finally(() => {
        if (refreshing === run) refreshing = null;
      });
      refreshing = run;
      return run;
    }

    const resetAll = () => {
      account?.controller.abort();
      account = null;
      refreshing = null;
      queued = null;
      stopLooking();
      set({ ...INITIAL });
    };

    return {
      ...INITIAL,
      setBigOctopusAccount(userNo, baseUrl) {
        if (account && account.userNo === userNo && account.baseUrl === baseUrl) return;
        resetAll();
        if (userNo)
          account = {
            userNo,
            baseUrl,
            controller: new AbortController(),
            cursor: null,
            acked: 0,
            read: 0,
            cleared: 0,
            focused: false,
          };
      },
      refreshBigOctopus: refresh,
      setBigOctopusFocused(conversationId, focused) {
        const acc = account;
        if (!acc || get().summary?.conversationId !== conversationId || acc.focused === focused) return;
        acc.focused = focused;
        if (!focused) {
          void refresh('baseline');
          return;
        }
        const summary = get().summary;
        if (summary) {
          const unreadCount = unreadNow(acc, summary, summary.unreadCount);
          set({ summary: { ...summary, unreadCount } });
          if (unreadCount === 0) tellRead();
        }
        void updateWatermarks(acc);
      },
      async loadOlderBigOctopusMessages() {
        const acc = account;
        const before = get().nextBeforeSeq;
        if (!acc || loadingOlder || before === null || before <= acc.cleared + 1) return;
        loadingOlder = true;
        try {
          const page = await deps.api.messages({ beforeSeq: before, limit: BIG_OCTOPUS_PAGE_SIZE }, call(acc));
          if (!mine(acc)()) return;
          merge(acc, page.items);
          const lowest = page.items.length ? Math.min(...page.items.map((m) => m.conversationSeq)) : null;
          const next = page.nextBeforeSeq ?? (page.hasMore ? lowest : null);
          set({ nextBeforeSeq: next !== null && next > acc.cleared + 1 ? next : null });
        } catch {
          // the list offers the older page again
        } finally {
          loadingOlder = false;
        }
      },
      async sendBigOctopusText(conversationId, clientMessageId, text) {
        const acc = account;
        const state = get();
        if (!acc || state.summary?.conversationId !== conversationId || !text.trim()) return false;
        const me = myId();
        if (state.messages.some((m) => m.clientMessageId === clientMessageId && m.senderParticipantId === me))
          return true;
        const existing = state.pending.find((p) => p.clientMessageId === clientMessageId);
        if (existing && existing.status !== 'failed') return false;
        const entry: BigOctopusPending = {
          clientMessageId,
          text,
          status: 'sending',
          createdAt: existing?.createdAt ?? deps.clock.now(),
        };
        const setEntry = (status: BigOctopusPending['status']) =>
          set((s) => ({
            pending: s.pending.map((p) => (p.clientMessageId === clientMessageId ? { ...p, status } : p)),
          }));
        set((s) => ({ pending: [...s.pending.filter((p) => p.clientMessageId !== clientMessageId), entry] }));
        let sent = false;
        try {
          const reply = await withEndpoint(acc, (senderEndpointId) =>
            deps.api.send({ clientMessageId, senderEndpointId, text }, call(acc)),
          );
          if (mine(acc)()) {
            stopLooking();
            set({ looking: { clientMessageId, since: deps.clock.now() } });
            lookingTimer = deps.clock.setTimeout(stopLooking, BIG_OCTOPUS_LOOKING_LIMIT_MS);
            if (reply.message) merge(acc, [reply.message]);
            else setEntry('accepted');
            sent = true;
          }
        } catch (error) {
          if (!mine(acc)()) return false;
          if (error instanceof BigOctopusUnavailableError) becomeUnavailable();
          else setEntry('failed');
        }
        void refresh('baseline');
        return sent;
      },
      async clearBigOctopusHistory(conversationId) {
        const acc = account;
        if (!acc || get().summary?.conversationId !== conversationId) return false;
        try {
          const marks = await withEndpoint(acc, (operatorEndpointId) =>
            deps.api.clear({ operatorEndpointId }, call(acc)),
          );
          if (!mine(acc)()) return false;
          if (marks.clearedBeforeSeq != null) applyCleared(acc, marks.clearedBeforeSeq);
          set((s) => ({ historyClearRevision: s.historyClearRevision + 1 }));
        } catch {
          return false;
        }
        void refresh('baseline');
        return true;
      },
      async toggleBigOctopusMute(conversationId) {
        const acc = account;
        if (!acc || get().summary?.conversationId !== conversationId) return false;
        try {
          const read = await deps.api.notificationSettings(call(acc));
          const { level, version } = read.notificationSettings;
          const answer = await deps.api.updateNotificationSettings(
            { level: level === 'NONE' ? 'ALL' : 'NONE', expectedVersion: version },
            call(acc),
          );
          const summary = get().summary;
          if (!mine(acc)() || !summary) return false;
          set({
            summary: {
              ...summary,
              notificationLevel: answer.notificationSettings.level,
              settingsVersion: answer.notificationSettings.version,
            },
          });
        } catch {
          return false;
        }
        void refresh('baseline');
        return true;
      },
      subscribeBigOctopusMessages(listener) {
        messageListeners.add(listener);
        return () => messageListeners.delete(listener);
      },
      subscribeBigOctopusRead(listener) {
        readListeners.add(listener);
        return () => readListeners.delete(listener);
      },
      requestLatest() {
        set((s) => ({ latestRequest: s.latestRequest + 1 }));
      },
      reset: resetAll,
    };
  });
}
