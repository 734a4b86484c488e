import type { RealtimeClock, TimerHandle } from '../../realtime/clock.ts';
import type { ImOutboxEvent } from '../../realtime/frame.ts';
import type { RealtimeManager } from '../../realtime/manager.ts';
import type { RealtimeLifecycleAppState, RealtimeSessionSource } from '../../realtime/lifecycle.ts';
import type { OutboxRoutingDeps } from './outbox-routing.ts';
import { routeOutboxEvent } from './outbox-routing.ts';
import type { WarmPull } from './warm-pull.ts';

export const LIST_SYNC_DEBOUNCE_MS = 800;
export const LIST_POLL_INTERVAL_MS = 15_000;

export interface MessagingLifecycleDeps {
  manager: Pick<
    RealtimeManager,
    'subscribeStatus' | 'subscribeResync' | 'subscribeCancel' | 'triggerRoute' | 'getStatus'
  >;
  /** "im.outbox" events, checked against their schema (the realtime dispatcher); returns the unsubscribe. */
  subscribeOutbox(listener: (event: ImOutboxEvent) => void): () => void;
  /** "friend.request.updated" events (also heard on every resync); returns the unsubscribe. */
  subscribeFriendRequests(listener: () => void): () => void;
  session: RealtimeSessionSource;
  subscribeAppState?(listener: (state: RealtimeLifecycleAppState) => void): () => void;
  clock: RealtimeClock;
  warmPull: WarmPull;
  syncList(): Promise<boolean>;
  routing: Omit<OutboxRoutingDeps, 'scheduleListSync' | 'warm' | 'isSignedIn'>;
  onReady(): void;
  onSignedIn(userNo: string): void;
  onAppLeavesActive(): void;
  onAppActive(): void;
  onFriendRequestUpdated(): void;
}

/**
 * Connects the realtime events to the messaging core: routes "im.outbox" events, reloads the island list 800 ms
 * after a burst, keeps closed cached chats pulled forward, polls the list every 15 s while the socket is down,
 * and runs the list and warm routes the manager resyncs after a reconnect. Returns the stop function.
 */
export function startMessagingLifecycle(deps: MessagingLifecycleDeps): () => void {
  const { manager, clock } = deps;
  let listTimer: TimerHandle | null = null;
  let userNo: string | null = null;
  const warmSet = new Set<string>();
  let warmRound = 0;

  function scheduleListSync(): void {
    if (listTimer !== null) clock.clearTimeout(listTimer);
    listTimer = clock.setTimeout(() => {
      listTimer = null;
      void deps.syncList();
    }, LIST_SYNC_DEBOUNCE_MS);
  }

  function warm(conversationId: string | null): void {
    if (conversationId) {
      warmSet.add(conversationId);
      manager.triggerRoute('warm', 'ws');
    } else {
      manager.triggerRoute('warm', 'resync');
    }
  }

  const stops: Array<() => void> = [];
  stops.push(
    deps.subscribeOutbox((event) =>
      routeOutboxEvent(event, { ...deps.routing, scheduleListSync, warm, isSignedIn: () => userNo !== null }),
    ),
  );
  stops.push(manager.subscribeResync(() => deps.syncList(), 'list'));
  stops.push(
    manager.subscribeResync(async ({ full }) => {
      const round = warmRound;
      const ids = full ? undefined : [...warmSet];
      if (!full) warmSet.clear();
      if (ids && ids.length === 0) return true;
      const failed = await deps.warmPull.warmCachedConversations(ids);
      // a cancel in between (socket closed) drops what this run learnt
      if (round === warmRound) for (const id of failed) warmSet.add(id);
      return failed.length === 0;
    }, 'warm'),
  );
  stops.push(
    manager.subscribeCancel(() => {
      warmRound += 1;
      warmSet.clear();
    }),
  );
  stops.push(
    manager.subscribeStatus((status) => {
      if (status === 'ready') deps.onReady();
    }),
  );
  stops.push(
    deps.subscribeFriendRequests(() => {
      if (!userNo) return;
      scheduleListSync();
      deps.onFriendRequestUpdated();
    }),
  );
  const poll = clock.setInterval(() => {
    if (userNo && manager.getStatus() !== 'ready') scheduleListSync();
  }, LIST_POLL_INTERVAL_MS);
  stops.push(() => clock.clearInterval(poll));

  const onSession = () => {
    const next = deps.session.getUserNo() || null;
    if (next === userNo) return;
    userNo = next;
    if (next) {
      deps.onSignedIn(next);
      void deps.syncList();
    }
  };
  stops.push(deps.session.subscribe(onSession));
  onSession();

  if (deps.subscribeAppState) {
    stops.push(
      deps.subscribeAppState((state) => {
        if (state === 'active') {
          if (userNo) deps.onAppActive();
        } else {
          deps.onAppLeavesActive();
        }
      }),
    );
  }

  return () => {
    if (listTimer !== null) clock.clearTimeout(listTimer);
    for (const stop of stops.splice(0)) stop();
  };
}
