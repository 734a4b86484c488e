import { useAuthStore } from '../auth/auth-store.ts';
import { configureSessionStorage } from '../auth/session-store.ts';
import { resetBaseQuery } from '../http/common-query.ts';
import { setDeviceLocale } from '../env/device-locale.ts';
import { resetEnvironmentForTests } from '../env/environment.ts';
import { useDisplayLocaleStore } from '../i18n/display-locale-store.ts';
import { initServices, resetServicesForTests } from '../services/services.ts';
import { createKeyValueStorage, createMemoryStorage, type KeyValueStorage } from '../storage/key-value-storage.ts';
import { setAnalyticsSink, type TrackedEvent } from '../telemetry/track.ts';
import { createFakeTransport, type FakeReply } from './fake-transport.ts';

type Route = (request: {
  method: string;
  path: string;
  query: URLSearchParams;
  auth?: string;
  body?: unknown;
}) => FakeReply | Promise<FakeReply>;

/** Fresh service objects over a fake transport and in-memory storage. */
export function setUpServices(
  route: Route,
  initial: Record<string, string> = {},
  sessionBackend: KeyValueStorage | null = null,
) {
  resetServicesForTests();
  resetEnvironmentForTests();
  resetBaseQuery();
  setDeviceLocale({ languageTag: 'en-US', timeZone: 'Europe/Berlin' });
  useAuthStore.getState().reset();
  useDisplayLocaleStore.getState().reset();
  configureSessionStorage(sessionBackend);
  const memory = createMemoryStorage(initial);
  const events: TrackedEvent[] = [];
  setAnalyticsSink((event) => events.push(event));
  const fake = createFakeTransport((url, req) => {
    const parsed = new URL(url);
    return route({
      method: req.method,
      path: parsed.pathname,
      query: parsed.searchParams,
      auth: req.headers.Authorization,
      body: req.body === undefined ? undefined : JSON.parse(req.body),
    });
  });
  const services = initServices({ storage: createKeyValueStorage(() => memory), fetchImpl: fake.transport });
  return { services, memory, calls: fake.calls, events };
}
