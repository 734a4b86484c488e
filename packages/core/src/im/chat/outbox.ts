import type { RealtimeClock, TimerHandle } from '../../realtime/clock.ts';

export const OUTBOX_IDLE_WINDOW_MS = 1500;

export interface OutboxItem {
  clientMessageId: string;
  text: string;
  createdAt: number;
  ext?: Record<string, unknown>;
  /** Typed by the user (not a resend on sign-in). */
  fromUser: boolean;
}

export interface Outbox {
  enqueue(item: OutboxItem): void;
  /** Restarts the idle window, but only while items wait (the user is still typing). */
  postponeOnTyping(): void;
  flushNow(): Promise<void>;
  /** Flushes waiting items, then runs the task after every earlier flush and task has settled. */
  runAfterFlush<T>(task: () => Promise<T>): Promise<T>;
  clear(): void;
  drainItems(): OutboxItem[];
  restore(items: readonly OutboxItem[]): void;
  pendingCount(): number;
  /** Settles when everything queued so far has run. */
  idle(): Promise<void>;
}

/**
 * The conversation's one ordered queue: texts wait for a quiet moment and go out as one batch; every other
 * send runs after the texts typed before it. Flushes and tasks run strictly one after another.
 */
export function createOutbox(options: { clock: RealtimeClock; sendBatch(items: OutboxItem[]): Promise<void> }): Outbox {
  const { clock } = options;
  let waiting: OutboxItem[] = [];
  let timer: TimerHandle | null = null;
  let chain: Promise<unknown> = Promise.resolve();

  const stopTimer = () => {
    if (timer !== null) clock.clearTimeout(timer);
    timer = null;
  };

  const startTimer = () => {
    stopTimer();
    timer = clock.setTimeout(() => {
      timer = null;
      void flushNow();
    }, OUTBOX_IDLE_WINDOW_MS);
  };

  function schedule<T>(task: () => Promise<T>): Promise<T> {
    const run = chain.then(task, task);
    chain = run.catch(() => undefined);
    return run;
  }

  function flushNow(): Promise<void> {
    stopTimer();
    if (waiting.length === 0) return schedule(async () => undefined);
    const batch = waiting;
    waiting = [];
    return schedule(() => options.sendBatch(batch));
  }

  return {
    enqueue(item) {
      waiting.push(item);
      startTimer();
    },
    postponeOnTyping() {
      if (waiting.length > 0) startTimer();
    },
    flushNow,
    runAfterFlush(task) {
      void flushNow().catch(() => undefined);
      return schedule(task);
    },
    clear() {
      stopTimer();
      waiting = [];
    },
    drainItems() {
      stopTimer();
      const items = waiting;
      waiting = [];
      return items;
    },
    restore(items) {
      waiting = [...items, ...waiting];
      if (waiting.length > 0) startTimer();
    },
    pendingCount: () => waiting.length,
    idle: () => chain.then(() => undefined),
  };
}
