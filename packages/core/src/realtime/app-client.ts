import { bigOctopusChangedSchema } from '@lurq/schemas';
import type { RealtimeClock } from './clock.ts';
import { createRealtimeClient } from './client.ts';
import type { RealtimeClient, RealtimeClientCallbacks } from './client-types.ts';
import { createRealtimeManager, type RealtimeManager, type RealtimeTrack } from './manager.ts';
import { createWebSocketFactory, type RealtimeSocketFactory } from './socket.ts';

/** What the application hands the realtime layer at boot. */
export interface AppRealtimeWiring {
  /** The environment's WebSocket URL (for example "wss://host/ws"); read at every connect. */
  wsBaseUrl: () => string;
  appVersion: string;
  /** The auth controller's current access token. */
  getAccessToken: () => string | null | undefined;
  isDesktopShell: boolean;
  /** Whether the conversation belongs to a cross-region island. */
  isCrossRegionConversation?: (conversationId: string) => boolean;
  isNetworkConnected?: () => boolean | null;
  track?: RealtimeTrack;
  /** The page's WebSocket unless given. */
  socketFactory?: RealtimeSocketFactory;
  clock?: RealtimeClock;
}

/** The environment's URL with `version` set to the application version. */
export function appRealtimeUrl(wsBaseUrl: string, appVersion: string): string {
  const url = new URL(wsBaseUrl);
  url.searchParams.set('version', appVersion);
  return url.toString();
}

export function createAppRealtimeClient(wiring: AppRealtimeWiring, callbacks: RealtimeClientCallbacks): RealtimeClient {
  return createRealtimeClient({
    ...callbacks,
    wsUrl: () => appRealtimeUrl(wiring.wsBaseUrl(), wiring.appVersion),
    getAccessToken: wiring.getAccessToken,
    socketFactory: wiring.socketFactory ?? createWebSocketFactory(),
    clientType: wiring.isDesktopShell ? 'desktop' : 'web',
    imBigOctopus: true,
    isBigOctopusChange: (data) => bigOctopusChangedSchema.safeParse(data).success,
    livenessInBackground: wiring.isDesktopShell,
    shouldForwardReminderUpdate: (conversationId) => wiring.isCrossRegionConversation?.(conversationId) === true,
    clock: wiring.clock,
  });
}

/** The page's one realtime manager over the application's client; the composition root creates it once. */
export function createAppRealtimeManager(wiring: AppRealtimeWiring): RealtimeManager {
  return createRealtimeManager({
    createClient: (callbacks) => createAppRealtimeClient(wiring, callbacks),
    track: (name, props) => wiring.track?.(name, props),
    isNetworkConnected: () => wiring.isNetworkConnected?.() ?? null,
    clock: wiring.clock,
  });
}
