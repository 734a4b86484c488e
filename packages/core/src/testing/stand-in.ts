import { configureAppBuild } from '../env/app-config.ts';
import { resetEnvironmentForTests } from '../env/environment.ts';
import { resetBaseQuery } from '../http/common-query.ts';
import { createFetchTransport } from '../http/fetch-transport.ts';
import { useDisplayLocaleStore } from '../i18n/display-locale-store.ts';
import { createCoreServices, type CoreServices, type CoreServicesOptions } from '../services/services.ts';
import { createFakeShellFacilities } from './fake-shell.ts';
import { createKeyValueStorage, type createMemoryStorage } from '../storage/key-value-storage.ts';

/** The backend stand-in that the integration suite started, when it did. */
export const STAND_IN_API = process.env.LURQ_DEVSERVER_URL?.replace(/\/+$/, '');
const CONTROL = (
  process.env.LURQ_DEVSERVER_CONTROL_URL ??
  (STAND_IN_API ? `${new URL(STAND_IN_API).protocol}//${new URL(STAND_IN_API).hostname}:8788` : '')
).replace(/\/+$/, '');

/** Calls the stand-in's test controls and unwraps their envelope. */
export async function control(method: string, path: string, body?: unknown): Promise<unknown> {
  const response = await fetch(CONTROL + path, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const envelope = (await response.json()) as { code: number; data: unknown; message?: string };
  if (envelope.code !== 0) throw new Error(`control ${path}: ${envelope.message}`);
  return envelope.data;
}

export async function requestCount(key: string): Promise<number> {
  const counters = (await control('GET', '/counters')) as { requests: Record<string, number> };
  return counters.requests[key] ?? 0;
}

type Memory = ReturnType<typeof createMemoryStorage>;
type PageExtras = Partial<Pick<CoreServicesOptions, 'realtime'>>;

/** Points the page's build settings at the stand-in, as a fresh page start would find them. */
export function configureStandInPage(): void {
  resetEnvironmentForTests();
  resetBaseQuery();
  useDisplayLocaleStore.getState().reset();
  const standIn = { apiBaseUrl: STAND_IN_API ?? '', wsUrl: `${STAND_IN_API}/ws` };
  configureAppBuild({ environments: { prod: standIn, dev: standIn } });
}

/** A page start: fresh service objects and stores over the page's surviving storage. */
export function startPage(memory: Memory, extra: PageExtras = {}): CoreServices {
  configureStandInPage();
  return createCoreServices({
    storage: createKeyValueStorage(() => memory),
    transport: createFetchTransport(fetch),
    shell: createFakeShellFacilities(),
    ...extra,
  });
}

/** Signs the page's services in with the e-mail code that the stand-in's outbox holds. */
export async function signInWithOutboxCode(services: CoreServices, email: string) {
  await services.auth.bootstrap();
  await services.authController.sendEmailOtp(` ${email.toUpperCase()} `);
  const outbox = (await control('GET', `/outbox?to=${encodeURIComponent(email)}`)) as { code: string }[];
  const code = outbox[0]?.code;
  if (!code) throw new Error(`no code for ${email}`);
  return services.authController.verifyEmailOtp(email, code);
}

/** Starts a page and signs in with the e-mail code that the stand-in's outbox holds. */
export async function signInByEmail(memory: Memory, email: string, extra: PageExtras = {}) {
  const services = startPage(memory, extra);
  const session = await signInWithOutboxCode(services, email);
  return { services, session };
}
