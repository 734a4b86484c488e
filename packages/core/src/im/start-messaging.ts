import type { RealtimeManager } from '../realtime/manager.ts';
import type { RealtimeLifecycleAppState, RealtimeSessionSource } from '../realtime/lifecycle.ts';
import { startQuitFlush, type QuitBridge } from './chat/quit-flush.ts';
import type { MessagingServices } from './messaging-services.ts';
import { startMessagingLifecycle } from './realtime/messaging-lifecycle.ts';

export interface StartMessagingOptions {
  realtime: RealtimeManager;
  session: RealtimeSessionSource;
  getApiBaseUrl(): string;
  subscribeAppState?(listener: (state: RealtimeLifecycleAppState) => void): () => void;
  /** Launch-settings updates (prefetch waits for trusted settings). */
  subscribeLaunch?(listener: () => void): () => void;
  /** The shell bridge, inside the desktop shell: quitting waits for the sends. */
  quitBridge?: QuitBridge | null;
}

/**
 * Starts everything the messaging core does on its own for the application's life: event routing, list sync,
 * warm pull, prefetch, the quit hand-shake, and the per-account start (kept sends resent) and reset.
 */
export function startMessaging(services: MessagingServices, options: StartMessagingOptions): () => void {
  const { cache, conversations, islands } = services;
  let currentUser: string | null = null;
  const stops: Array<() => void> = [];

  // another account (or none): everything held in memory for the previous one goes, before the next one starts
  const onSession = () => {
    const next = options.session.getUserNo() || null;
    if (next === currentUser) return;
    if (currentUser !== null) services.reset();
    currentUser = next;
  };
  stops.push(options.session.subscribe(onSession));
  onSession();

  stops.push(services.islandMessageChanges.subscribeIslandMessageChanges());
  stops.push(
    startMessagingLifecycle({
      manager: options.realtime,
      session: options.session,
      ...(options.subscribeAppState ? { subscribeAppState: options.subscribeAppState } : {}),
      clock: services.chatDeps.clock,
      warmPull: services.warmPull,
      syncList: () => conversations.getState().syncLatest(),
      routing: {
        cache,
        pendingMedia: services.pendingMedia,
        exactRefetch: services.exactRefetch,
        applyNotificationSettings: (id, settings) => conversations.getState().applyNotificationSettings(id, settings),
        emit: services.events.emit,
        receive: services.receive,
      },
      onReady: () => {
        void services.exactRefetch.retryMessageRefetches();
        services.pendingMedia.refreshPendingMessageMedia();
      },
      onSignedIn: (userNo) => {
        void services.recalledDrafts.getState().hydrate();
        void services.send.resumeAccount(options.getApiBaseUrl(), userNo);
      },
      onAppLeavesActive: () => void services.send.flushAll(),
      onAppActive: () => services.pendingMedia.refreshPendingMessageMedia(),
      onFriendRequestUpdated: () => services.participants.refreshOpenIslandParticipants(),
    }),
  );

  const runPrefetch = () => {
    if (conversations.getState().status === 'ready') services.prefetch.maybeRun(islands.getState().groups ?? []);
  };
  stops.push(conversations.subscribe(runPrefetch));
  if (options.subscribeLaunch) stops.push(options.subscribeLaunch(runPrefetch));

  if (options.quitBridge)
    stops.push(startQuitFlush({ bridge: options.quitBridge, flush: () => services.send.flushAll() }));

  return () => {
    for (const stop of stops.splice(0)) stop();
  };
}
