import { z } from 'zod';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { RealtimeClock, TimerHandle } from '../realtime/clock.ts';
import { lazySchema } from '@lurq/schemas';

export const WS_EVENT_AGENT_ACTIVITY_UPDATED = 'AGENT_ACTIVITY_UPDATED';
export const AGENT_ACTIVITY_TTL_MS = 90000;
const SEEN_RUNS_KEPT = 256;

export const agentActivityEventSchema = lazySchema(() =>
  z.object({
    conversationId: z.string().min(1),
    runId: z.string().min(1),
    sequence: z.number().int().positive().max(Number.MAX_SAFE_INTEGER),
    kind: z.enum(['start', 'update', 'end']),
    activity: z.string().optional(),
    text: z.string().max(200).optional(),
    fallbackText: z.string().min(1).max(200),
  }),
);
export type AgentActivityEvent = z.infer<typeof agentActivityEventSchema>;

export interface AgentActivityRun {
  runId: string;
  sequence: number;
  activity: string;
  text: string;
  expiresAt: number;
}

export interface AgentActivityEntry {
  run: AgentActivityRun | null;
  /** A run's start turns the plain typing events off until the next send. */
  suppressLegacy: boolean;
}

export interface AgentActivityState {
  entries: Readonly<Record<string, AgentActivityEntry>>;
  open(conversationId: string): void;
  /** Whether the event changed the conversation's run. */
  receive(event: AgentActivityEvent): boolean;
  /** Ends the run shown (the connection dropped, the application left the front). */
  clear(conversationId?: string): void;
  close(conversationId: string): void;
  allowLegacy(conversationId: string): void;
  reset(): void;
}

export type AgentActivityStore = StoreApi<AgentActivityState>;

/** `useAgentActivityStore`: the live activity the agent's runs report, for the chats that are open and focused. */
export function createAgentActivityStore(clock: RealtimeClock): AgentActivityStore {
  const seenRuns = new Map<string, string[]>();
  const timers = new Map<string, TimerHandle>();
  const stopTimer = (id: string) => {
    const timer = timers.get(id);
    if (timer !== undefined) clock.clearTimeout(timer);
    timers.delete(id);
  };
  const remember = (id: string, runId: string) => {
    const runs = seenRuns.get(id) ?? [];
    if (!runs.includes(runId)) runs.push(runId);
    if (runs.length > SEEN_RUNS_KEPT) runs.splice(0, runs.length - SEEN_RUNS_KEPT);
    seenRuns.set(id, runs);
  };

  return createStore<AgentActivityState>()((set, get) => {
    const put = (id: string, change: Partial<AgentActivityEntry>) =>
      set((state) => {
        const entry = state.entries[id];
        return entry ? { entries: { ...state.entries, [id]: { ...entry, ...change } } } : state;
      });
    const setRun = (id: string, run: AgentActivityRun | null) => {
      stopTimer(id);
      put(id, { run });
      if (!run) return;
      timers.set(
        id,
        clock.setTimeout(() => {
          timers.delete(id);
          if (get().entries[id]?.run === run) put(id, { run: null });
        }, run.expiresAt - clock.now()),
      );
    };

    return {
      entries: {},
      open(id) {
        if (get().entries[id]) return;
        set((state) => ({ entries: { ...state.entries, [id]: { run: null, suppressLegacy: false } } }));
      },
      receive(event) {
        const id = event.conversationId;
        const entry = get().entries[id];
        if (!entry) return false;
        const current = entry.run;
        const text = event.text?.trim() ? event.text : event.fallbackText;
        const next = (): AgentActivityRun => ({
          runId: event.runId,
          sequence: event.sequence,
          activity: event.activity ?? 'generic',
          text,
          expiresAt: clock.now() + AGENT_ACTIVITY_TTL_MS,
        });
        if (event.kind === 'start') {
          if (event.sequence !== 1 || seenRuns.get(id)?.includes(event.runId)) return false;
          remember(id, event.runId);
          put(id, { suppressLegacy: true });
          setRun(id, next());
          return true;
        }
        const newer = !!current && current.runId === event.runId && event.sequence > current.sequence;
        if (event.kind === 'update') {
          if (!newer) return false;
          setRun(id, next());
          return true;
        }
        remember(id, event.runId);
        if (!newer) return false;
        setRun(id, null);
        return true;
      },
      clear(id) {
        for (const key of id === undefined ? Object.keys(get().entries) : [id]) {
          if (get().entries[key]?.run) setRun(key, null);
        }
      },
      close(id) {
        stopTimer(id);
        set((state) => {
          const entries = { ...state.entries };
          delete entries[id];
          return { entries };
        });
      },
      allowLegacy(id) {
        put(id, { suppressLegacy: false });
      },
      reset() {
        for (const id of [...timers.keys()]) stopTimer(id);
        seenRuns.clear();
        set({ entries: {} });
      },
    };
  });
}
