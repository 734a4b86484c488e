import { displayMessages, highestCachedSeq, resolveFirstUnreadSeq, type ConversationCache } from '@lurq/core';

export const UNREAD_WINDOW_SYNC_TIMEOUT_MS = 5000;

interface CacheSource {
  get(): ConversationCache | undefined;
  subscribe(listener: () => void): () => void;
}

interface Timers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

/** Waits until the cached window reaches `seq`; false when it does not within the time. */
export function waitForWindowSeq(
  cache: CacheSource,
  seq: number,
  timers: Timers,
  timeoutMs = UNREAD_WINDOW_SYNC_TIMEOUT_MS,
): Promise<boolean> {
  if (highestCachedSeq(cache.get()) >= seq) return Promise.resolve(true);
  return new Promise((resolve) => {
    const done = (reached: boolean) => {
      unsubscribe();
      timers.clearTimeout(timer);
      resolve(reached);
    };
    const unsubscribe = cache.subscribe(() => {
      if (highestCachedSeq(cache.get()) >= seq) done(true);
    });
    const timer = timers.setTimeout(() => done(false), timeoutMs);
  });
}

export interface UnreadAnchorInput {
  cache: CacheSource;
  count: number;
  newestSeq: number | null;
  myParticipantId: string | null;
  systemParticipantIds: ReadonlySet<string>;
  loadOlder(): Promise<boolean>;
  timers: Timers;
}

/**
 * The message the unread pill lands on: the `count`-th unread counting back from the newest (own messages,
 * system events, recalled ones and system senders do not count). Waits for the window to reach the list's
 * newest sequence first (none when it does not), loads one older page when the window is short, and settles
 * for the oldest loaded message when that is still not enough.
 */
export async function resolveUnreadJumpAnchor(input: UnreadAnchorInput): Promise<number | null> {
  if (input.newestSeq !== null && highestCachedSeq(input.cache.get()) < input.newestSeq) {
    if (!(await waitForWindowSeq(input.cache, input.newestSeq, input.timers))) return null;
  }
  const find = () =>
    resolveFirstUnreadSeq(displayMessages(input.cache.get()), input.count, {
      myParticipantId: input.myParticipantId,
      newestSeq: input.newestSeq,
      systemParticipantIds: input.systemParticipantIds,
    });
  let seq = find();
  if (seq === null && input.cache.get()?.hasMoreOlder) {
    await input.loadOlder();
    seq = find();
  }
  return seq ?? displayMessages(input.cache.get())[0]?.conversationSeq ?? null;
}
