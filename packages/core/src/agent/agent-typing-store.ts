import { createStore, type StoreApi } from 'zustand/vanilla';
import type { RealtimeClock, TimerHandle } from '../realtime/clock.ts';

export const agentTypingTimings = {
  AGENT_LOOKING_DELAY_MS: 800,
  AGENT_LOOKING_TIMEOUT_MS: 12000,
  AGENT_TYPING_TIMEOUT_MS: 90000,
} as const;

/** null: the send went out and the hint waits its delay; "looking" and "typing" are shown. */
export type AgentTypingPhase = null | 'looking' | 'typing';

export interface AgentTypingEntry {
  phase: AgentTypingPhase;
  /** The highest sequence number known when the wait began. */
  sinceSeq: number;
  startedAt: number;
}

export interface AgentTypingState {
  typing: Readonly<Record<string, AgentTypingEntry>>;
  /** The highest sequence at which a reply was settled, per conversation. */
  settledSeq: Readonly<Record<string, number>>;
  setLooking(conversationId: string, sinceSeq: number): void;
  markTyping(conversationId: string, seq: number): void;
  clearTyping(conversationId: string, seq?: number): void;
  clearAll(): void;
  reset(): void;
}

export type AgentTypingStore = StoreApi<AgentTypingState>;

/**
 * `useAgentTypingStore`: the agent's "reading" and "typing" hints per conversation. Every phase ends on its own
 * timer, so a reply that never comes never leaves a hint behind.
 */
export function createAgentTypingStore(clock: RealtimeClock): AgentTypingStore {
  const timers = new Map<string, TimerHandle>();
  const stopTimer = (id: string) => {
    const timer = timers.get(id);
    if (timer !== undefined) clock.clearTimeout(timer);
    timers.delete(id);
  };
  const arm = (id: string, ms: number, run: () => void) => {
    stopTimer(id);
    timers.set(
      id,
      clock.setTimeout(() => {
        timers.delete(id);
        run();
      }, ms),
    );
  };

  return createStore<AgentTypingState>()((set, get) => {
    const put = (id: string, entry: AgentTypingEntry | null) =>
      set((state) => {
        const typing = { ...state.typing };
        if (entry) typing[id] = entry;
        else delete typing[id];
        return { typing };
      });
    // A timer ends only the entry it was armed for; a newer send or a typing start has its own.
    const expire = (id: string, entry: AgentTypingEntry) => {
      if (get().typing[id] === entry) put(id, null);
    };
    const clearAll = () => {
      for (const id of [...timers.keys()]) stopTimer(id);
      set({ typing: {}, settledSeq: {} });
    };

    return {
      typing: {},
      settledSeq: {},
      setLooking(id, sinceSeq) {
        const waiting: AgentTypingEntry = { phase: null, sinceSeq, startedAt: clock.now() };
        put(id, waiting);
        arm(id, agentTypingTimings.AGENT_LOOKING_DELAY_MS, () => {
          if (get().typing[id] !== waiting) return;
          const looking: AgentTypingEntry = { ...waiting, phase: 'looking' };
          put(id, looking);
          arm(id, agentTypingTimings.AGENT_LOOKING_TIMEOUT_MS, () => expire(id, looking));
        });
      },
      markTyping(id, seq) {
        const { typing, settledSeq } = get();
        const current = typing[id];
        if (seq <= (settledSeq[id] ?? -Infinity)) return;
        if (current && seq < current.sinceSeq) return;
        const entry: AgentTypingEntry = {
          phase: 'typing',
          sinceSeq: Math.max(seq, current?.sinceSeq ?? seq),
          startedAt: current?.startedAt ?? clock.now(),
        };
        put(id, entry);
        arm(id, agentTypingTimings.AGENT_TYPING_TIMEOUT_MS, () => expire(id, entry));
      },
      clearTyping(id, seq) {
        const current = get().typing[id];
        if (current && seq !== undefined && seq < current.sinceSeq) return;
        const settled = seq ?? current?.sinceSeq;
        stopTimer(id);
        set((state) => {
          const typing = { ...state.typing };
          delete typing[id];
          const settledSeq =
            settled === undefined
              ? state.settledSeq
              : { ...state.settledSeq, [id]: Math.max(settled, state.settledSeq[id] ?? settled) };
          return { typing, settledSeq };
        });
      },
      clearAll,
      reset: clearAll,
    };
  });
}
