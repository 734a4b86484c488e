import { createRealtimeClient } from '../../realtime/client.ts';
import { createRealtimeManager } from '../../realtime/manager.ts';
import { systemClock } from '../../realtime/clock.ts';
import { createFakeSocketFactory } from '../../realtime/test-support/fake-socket.ts';
import { createKeyValueStorage, createMemoryStorage } from '../../storage/key-value-storage.ts';
import { createMessagingServices } from '../messaging-services.ts';
import { createFakeHttp, createTestContext, type FakeCall } from './fake-http.ts';

export type Route = (call: FakeCall & { query: Record<string, unknown>; body: Record<string, unknown> }) => unknown;

/**
 * The messaging core over fakes: an HTTP router (`routes` by "METHOD path", answering with data or throwing),
 * a real realtime manager on fake sockets, in-memory storage. Tests use fake timers.
 */
export function createMessagingHarness(options: { settings?: Record<string, unknown> | null; fresh?: boolean } = {}) {
  const routes = new Map<string, Route>();
  const { http, calls } = createFakeHttp((call) => {
    const route = routes.get(`${call.method} ${call.path}`);
    if (!route) throw new Error(`no route for ${call.method} ${call.path}`);
    return route({
      ...call,
      query: (call.options.query ?? {}) as Record<string, unknown>,
      body: (call.options.body ?? {}) as Record<string, unknown>,
    });
  });
  const { context, state } = createTestContext();
  const memory = createMemoryStorage();
  const sockets = createFakeSocketFactory();
  const realtime = createRealtimeManager({
    createClient: (callbacks) =>
      createRealtimeClient({
        ...callbacks,
        wsUrl: 'wss://example.test/ws',
        getAccessToken: () => 'tok',
        socketFactory: sockets.factory,
        clientType: 'desktop',
      }),
  });
  const toasts: string[] = [];
  const services = createMessagingServices({
    http,
    context,
    storage: createKeyValueStorage(() => memory),
    clock: systemClock,
    realtime,
    translate: (key) => key,
    getLaunch: () => ({ settings: options.settings ?? null, fresh: options.fresh ?? true }),
    captureGroupContext: () => null,
    platformVersion: 'test',
  });
  services.subscribeNotices((text) => void toasts.push(text));
  routes.set('POST /api/im/endpoints/upsert', () => ({ endpointId: 'ep-1' }));
  return {
    services,
    realtime,
    sockets,
    routes,
    calls,
    context,
    account: state,
    memory,
    toasts,
    /** Connects the manager and makes the socket ready. */
    connect() {
      realtime.connect();
      sockets.last().ready();
    },
    callsTo: (method: string, path: string) => calls.filter((call) => call.method === method && call.path === path),
  };
}
