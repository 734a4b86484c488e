import { z } from 'zod';
import { resolveApiBaseUrl } from '../env/environment.ts';
import type { RealtimeDispatcher } from '../realtime/dispatcher.ts';
import {
  imOutboxEventSchema,
  WS_EVENT_FRIEND_REQUEST_UPDATED,
  WS_EVENT_IM_OUTBOX,
  type ImOutboxEvent,
} from '../realtime/frame.ts';
import type { ShellFacilities } from '../shell/shell-facilities.ts';
import type { RealtimeManager } from '../realtime/manager.ts';
import type { RealtimeLifecycleAppState, RealtimeSessionSource } from '../realtime/lifecycle.ts';
import { startQuitFlush, type QuitBridge } from './chat/quit-flush.ts';
import type { MessagingServices } from './messaging-services.ts';
import { startMessagingLifecycle } from './realtime/messaging-lifecycle.ts';

/** How long quitting waits for sends in flight: the shell itself gives the page 2 s before it goes anyway. */
export const QUIT_FLUSH_WAIT_MS = 1500;

export interface StartMessagingOptions {
  realtime: RealtimeManager;
  subscribeOutbox(listener: (event: ImOutboxEvent) => void): () => void;
  subscribeFriendRequests(listener: () => void): () => void;
  session: RealtimeSessionSource;
  getApiBaseUrl(): string;
  subscribeAppState?(listener: (state: RealtimeLifecycleAppState) => void): () => void;
  /** The shell bridge, inside the desktop shell: quitting waits for the sends. */
  quitBridge?: QuitBridge | null;
}

/**
 * Starts everything the messaging core does on its own for the application's life: event routing, list sync,
 * warm pull, the quit hand-shake, and the per-account start (kept sends resent). The account-change reset is the
 * store registry's (`registerMessagingStores`).
 */
export function startMessaging(services: MessagingServices, options: StartMessagingOptions): () => void {
  const { cache, conversations } = services;
  const stops: Array<() => void> = [];

  stops.push(services.islandMessageChanges.subscribeIslandMessageChanges());
  stops.push(
    startMessagingLifecycle({
      manager: options.realtime,
      subscribeOutbox: options.subscribeOutbox,
      subscribeFriendRequests: options.subscribeFriendRequests,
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
      onAppActive: () => {
        services.notifyForeground();
        services.pendingMedia.refreshPendingMessageMedia();
      },
      onFriendRequestUpdated: () => services.participants.refreshOpenIslandParticipants(),
    }),
  );

  if (options.quitBridge)
    stops.push(startQuitFlush({ bridge: options.quitBridge, flush: () => services.send.flushAll() }));

  return () => {
    for (const stop of stops.splice(0)) stop();
  };
}

/** Prefetch of the newest conversations, once per signed-in user, when the launch settings switch it on. */
export function startConversationPrefetch(
  services: MessagingServices,
  options: { subscribeLaunch?(listener: () => void): () => void },
): () => void {
  const run = () => {
    if (services.conversations.getState().status === 'ready') {
      services.prefetch.maybeRun(services.islands.getState().groups ?? []);
    }
  };
  const stops = [services.conversations.subscribe(run)];
  if (options.subscribeLaunch) stops.push(options.subscribeLaunch(run));
  run();
  return () => {
    for (const stop of stops) stop();
  };
}

/** The services' own way in: events through the dispatcher, the shell's quit hand-shake, the notices shown. */
export function startMessagingOnCore(
  core: { messaging: MessagingServices; realtime: RealtimeManager; events: RealtimeDispatcher; shell: ShellFacilities },
  options: {
    session: RealtimeSessionSource;
    subscribeAppState?(listener: (state: RealtimeLifecycleAppState) => void): () => void;
    onNotice(text: string): void;
  },
): () => void {
  const stops = [
    core.messaging.subscribeNotices(options.onNotice),
    startMessaging(core.messaging, {
      realtime: core.realtime,
      subscribeOutbox: (listener) => core.events.on(WS_EVENT_IM_OUTBOX, imOutboxEventSchema, listener),
      subscribeFriendRequests: (listener) =>
        core.events.on(WS_EVENT_FRIEND_REQUEST_UPDATED, z.unknown(), () => listener()),
      session: options.session,
      getApiBaseUrl: resolveApiBaseUrl,
      ...(options.subscribeAppState ? { subscribeAppState: options.subscribeAppState } : {}),
      quitBridge: core.shell.quitBridge(),
    }),
  ];
  return () => {
    for (const stop of stops) stop();
  };
}
