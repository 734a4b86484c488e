import { createWebSocketFactory, type WebSocketConstructor } from '../../realtime/socket.ts';
import { startRealtimeLifecycle } from '../../realtime/lifecycle.ts';
import type { CoreServices } from '../../services/services.ts';
import { createMemoryStorage } from '../../storage/key-value-storage.ts';
import { control, signInByEmail, startPage } from '../../testing/stand-in.ts';
import { startConversationPrefetch, startMessagingOnCore } from '../start-messaging.ts';

export interface JournalEntry {
  serial: number;
  method: string;
  pattern: string;
  path: string;
  query: Record<string, string>;
  body?: unknown;
  groupContext?: string | null;
  status: number;
  code: number | null;
  /** Milliseconds since 1970. */
  at: number;
}

export const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

type Falsy = null | undefined | false | 0 | '';

export async function waitFor<T>(
  probe: () => T | Falsy | Promise<T | Falsy>,
  what: string,
  timeoutMs = 15_000,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value as T;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(25);
  }
}

export async function journalSerial(): Promise<number> {
  const entries = (await control('GET', '/journal')) as JournalEntry[];
  return entries.at(-1)?.serial ?? 0;
}

export async function journalSince(serial: number, pattern?: string, method?: string): Promise<JournalEntry[]> {
  const entries = (await control('GET', `/journal?since=${serial}`)) as JournalEntry[];
  return entries.filter(
    (entry) => entry.serial > serial && (!pattern || entry.pattern === pattern) && (!method || entry.method === method),
  );
}

async function nodeWebSocket(): Promise<WebSocketConstructor> {
  const { WebSocket } = await import('ws');
  return WebSocket as unknown as WebSocketConstructor;
}

/** A page signed in as the seed user, its messaging core started and its socket ready. */
export async function openPage(email: string, memory = createMemoryStorage(), restore = false) {
  const socketFactory = createWebSocketFactory(await nodeWebSocket());
  let services: CoreServices;
  if (restore) {
    services = startPage(memory, { realtime: { socketFactory } });
    await services.auth.bootstrap();
  } else {
    services = (await signInByEmail(memory, email, { realtime: { socketFactory } })).services;
  }
  const session = {
    getUserNo: () => services.auth.store.getState().session?.userNo ?? null,
    subscribe: (listener: () => void) => services.auth.store.subscribe(() => listener()),
  };
  const notices: string[] = [];
  const disconnect = services.connectRealtimeEvents();
  const stops = [
    disconnect,
    startMessagingOnCore(services, { session, onNotice: (text) => void notices.push(text) }),
    startConversationPrefetch(services.messaging, {
      subscribeLaunch: (listener) => services.launch.subscribe(() => listener()),
    }),
    startRealtimeLifecycle({ manager: services.realtime, session, isDesktopShell: true }),
  ];
  await waitFor(() => services.realtime.getStatus() === 'ready', 'the socket to be ready');
  return {
    services,
    memory,
    notices,
    messaging: services.messaging,
    async close() {
      for (const stop of stops) stop();
      services.realtime.close('logout');
      await services.messaging.pending.persisted();
    },
  };
}

/** Sends as another seed user through the stand-in's control (no client involved). */
export const sendAs = (userNo: string, conversationId: string, text: string) =>
  control('POST', '/im/send', { userNo, conversationId, text });
