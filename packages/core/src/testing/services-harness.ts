import { resetBaseQuery } from '../http/common-query.ts';
import { setDeviceLocale } from '../env/device-locale.ts';
import { resetEnvironmentForTests } from '../env/environment.ts';
import { useDisplayLocaleStore } from '../i18n/display-locale-store.ts';
import { createCoreServices, type CoreServicesOptions } from '../services/services.ts';
import { createKeyValueStorage, createMemoryStorage, type KeyValueStorage } from '../storage/key-value-storage.ts';
import { createTelemetry, type TrackedEvent } from '../telemetry/track.ts';
import { createFakeShellFacilities } from './fake-shell.ts';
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
  extra: Partial<Pick<CoreServicesOptions, 'groupRequestContext' | 'imageCodec' | 'storageFetch'>> = {},
) {
  resetEnvironmentForTests();
  resetBaseQuery();
  setDeviceLocale({ languageTag: 'en-US', timeZone: 'Europe/Berlin' });
  useDisplayLocaleStore.getState().reset();
  const memory = createMemoryStorage(initial);
  const events: TrackedEvent[] = [];
  const telemetry = createTelemetry({
    sink: (name, props) => void events.push({ name, props, timestamp: Date.now() }),
    networkSnapshot: () => ({}),
  });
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
  const services = createCoreServices({
    storage: createKeyValueStorage(() => memory),
    sessionStorage: sessionBackend,
    transport: fake.transport,
    shell: createFakeShellFacilities(),
    telemetry,
    ...extra,
  });
  return { services, memory, calls: fake.calls, events };
}
