import type { ImMessage } from '@lurq/schemas';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { RealtimeClock, TimerHandle } from '../realtime/clock.ts';

export const INTERPRET_PENDING_TIMEOUT_MS = 90000;

export type InterpretKind = 'qian' | 'tarot';

export interface InterpretPending {
  kind: InterpretKind;
  drawId: string;
  spaceNo: string;
  status: 'pending' | 'failed';
  sinceSeq: number;
  startedAt: number;
}

export interface InterpretPendingState {
  pending: Readonly<Record<string, InterpretPending>>;
  begin(conversationId: string, draw: { kind: InterpretKind; drawId: string; spaceNo: string }): void;
  /** An agent message that is not a card and is newer than the start ends the wait. */
  settle(conversationId: string, items: readonly ImMessage[], isAgent: (message: ImMessage) => boolean): void;
  fail(conversationId: string): void;
  clearAll(): void;
  reset(): void;
}

export type InterpretPendingStore = StoreApi<InterpretPendingState>;

/** `useInterpretPendingStore`: a fortune or card reading the agent is interpreting, per conversation. */
export function createInterpretPendingStore(
  clock: RealtimeClock,
  highestSeq: (conversationId: string) => number,
): InterpretPendingStore {
  const timers = new Map<string, TimerHandle>();
  const stopTimer = (id: string) => {
    const timer = timers.get(id);
    if (timer !== undefined) clock.clearTimeout(timer);
    timers.delete(id);
  };
  return createStore<InterpretPendingState>()((set, get) => {
    const remove = (id: string) => {
      stopTimer(id);
      set((state) => {
        const pending = { ...state.pending };
        delete pending[id];
        return { pending };
      });
    };
    const fail = (id: string) => {
      stopTimer(id);
      const entry = get().pending[id];
      if (entry) set((state) => ({ pending: { ...state.pending, [id]: { ...entry, status: 'failed' } } }));
    };
    const clearAll = () => {
      for (const id of [...timers.keys()]) stopTimer(id);
      set({ pending: {} });
    };
    return {
      pending: {},
      begin(id, draw) {
        const entry: InterpretPending = {
          ...draw,
          status: 'pending',
          sinceSeq: highestSeq(id),
          startedAt: clock.now(),
        };
        stopTimer(id);
        set((state) => ({ pending: { ...state.pending, [id]: entry } }));
        timers.set(
          id,
          clock.setTimeout(() => {
            if (get().pending[id] === entry) fail(id);
          }, INTERPRET_PENDING_TIMEOUT_MS),
        );
      },
      settle(id, items, isAgent) {
        const entry = get().pending[id];
        if (!entry) return;
        if (items.some((m) => isAgent(m) && m.messageType !== 'CARD' && m.conversationSeq > entry.sinceSeq)) remove(id);
      },
      fail,
      clearAll,
      reset: clearAll,
    };
  });
}
