import { isOverseas } from '../env/app-config.ts';
import { resolveApiBaseUrl } from '../env/environment.ts';
import { AuthController } from '../auth/auth-controller.ts';
import { createAuthApi } from '../auth/auth-api.ts';
import { authErrorHandler } from '../auth/auth-error-handler.ts';
import { createSessionStore, getConfiguredSessionStorage } from '../auth/session-store.ts';
import { getBaseQuery } from '../http/common-query.ts';
import { reportRequestFailure } from '../http/failure-telemetry.ts';
import { createFetchTransport } from '../http/fetch-transport.ts';
import { createHttpClient } from '../http/http-client.ts';
import type { HttpClient, HttpMethod, RequestOptions, Transport } from '../http/http-types.ts';
import { AGENT_HEADERS, needsAgentHeaders } from '../http/request-headers.ts';
import { getLocale, getDisplayLocaleAccountId, isDisplayLocaleEnabled } from '../i18n/active-locale.ts';
import {
  callDisplayLocaleUpdate,
  configureDisplayLocaleWriteback,
  createDisplayLocaleWriteback,
} from '../i18n/display-locale-writeback.ts';
import { configureAppStorage, getAppStorage } from '../storage/app-storage.ts';
import type { KeyValueStorage } from '../storage/key-value-storage.ts';
import { configureNaiveTimestampOffset } from '../time/server-timestamp.ts';
import { getGroupRequestContext } from './group-request-context.ts';

export interface ServicesOptions {
  /** Key-value storage; the page's local storage by default. */
  storage?: KeyValueStorage;
  /** Transport; the page's fetch by default. */
  fetchImpl?: Transport;
}

export interface Services {
  storage: KeyValueStorage;
  httpClient: HttpClient;
  authController: AuthController;
  authErrorHandler: typeof authErrorHandler;
}

let services: Services | null = null;

/** API base URL, "|", the signed-in user number (or ""): requests of another context are dropped. */
export function currentContextKey(): string {
  return `${resolveApiBaseUrl()}|${services?.authController.getSession()?.userNo ?? ''}`;
}

export function currentUserNo(): string | null {
  return services?.authController.getSession()?.userNo ?? null;
}

function prepareRequest(method: HttpMethod, path: string, options: RequestOptions): RequestOptions {
  const contextKey = currentContextKey();
  const headers: Record<string, string> = {};
  if (method !== 'GET') {
    const group = getGroupRequestContext().headerFor(contextKey, path, options.body, options.query);
    if (group) headers['X-Lurq-Group-Context'] = group;
  }
  if (needsAgentHeaders(path)) Object.assign(headers, AGENT_HEADERS);
  Object.assign(headers, options.headers);
  const callerCheck = options.isContextCurrent;
  return {
    ...options,
    headers,
    isContextCurrent: () => currentContextKey() === contextKey && (!callerCheck || callerCheck()),
  };
}

/**
 * Builds the service objects once, in dependency order, before any screen renders. Later calls return the
 * existing objects; configure the build, the session storage and the environment before the first call.
 */
export function initServices(options: ServicesOptions = {}): Services {
  if (services) return services;

  configureNaiveTimestampOffset(isOverseas() ? 'Z' : '+08:00');

  if (options.storage) configureAppStorage(options.storage);
  const storage = getAppStorage();

  let controller: AuthController | null = null;
  const httpClient = createHttpClient({
    baseUrl: resolveApiBaseUrl,
    getContext: () => ({
      accessToken: controller?.getSession()?.accessToken ?? null,
      locale: isDisplayLocaleEnabled() ? getLocale() : null,
    }),
    fetchImpl: options.fetchImpl ?? createFetchTransport(),
    getBaseQuery,
    prepareRequest,
    refreshAuth: () => controller?.refreshSession() ?? Promise.resolve(null),
    onAuthError: () => authErrorHandler.onUnauthorized(),
    onResponse: (_path, data) => getGroupRequestContext().observe(currentContextKey(), currentUserNo(), data),
    onRequestSettled: reportRequestFailure,
  });

  configureDisplayLocaleWriteback(
    createDisplayLocaleWriteback({
      currentAccountId: getDisplayLocaleAccountId,
      send: (mode, accountId) =>
        callDisplayLocaleUpdate(httpClient, mode, () => getDisplayLocaleAccountId() === accountId),
    }),
  );

  // Inside the shell the session lives in the shell's secure storage instead of the page's storage.
  const sessionBackend = getConfiguredSessionStorage() ?? storage;
  controller = new AuthController(createAuthApi(httpClient), createSessionStore(sessionBackend, storage));

  // Feature clients (cards, IM, uploads, reminders, workspace, onboarding, games ...) join here, on httpClient.
  services = { storage, httpClient, authController: controller, authErrorHandler };
  return services;
}

/** The built services; builds them with the defaults when the app has not yet done so. */
export function getServices(): Services {
  return services ?? initServices();
}

/** Forget the built services; for tests. */
export function resetServicesForTests(): void {
  services = null;
  configureDisplayLocaleWriteback(null);
}

/** The group header value for writes to a conversation, taken now for a request made later. */
export function captureGroupWriteContext(conversationId: string): string | null {
  const path = `/api/im/conversations/${encodeURIComponent(conversationId)}/`;
  return getGroupRequestContext().headerFor(currentContextKey(), path, undefined, undefined);
}

/** Hands response data that arrived outside the shared client (realtime events) to the group context. */
export function observeGroupResources(data: unknown): void {
  getGroupRequestContext().observe(currentContextKey(), currentUserNo(), data);
}
