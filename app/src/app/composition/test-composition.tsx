import {
  createKeyValueStorage,
  createMemoryStorage,
  type ShellFacilities,
  type Transport,
  useDisplayLocaleStore,
} from '@lurq/core';
import { createFakeShellFacilities, createFakeTransport, type FakeReply } from '@lurq/core/testing';
import type { ReactNode } from 'react';
import { APP_ROUTES } from '../app-routes';
import type { AppServices } from '../feature-api/app-services';
import type { FeatureManifest } from '../feature-api/feature-manifest';
import { AppProvider } from './app-provider';
import { createAppComposition } from './composition';

export interface TestRequest {
  method: string;
  path: string;
  query: URLSearchParams;
  body?: unknown;
}

export interface TestCompositionOptions {
  /** Answers of the fake backend; unknown paths answer an empty success. */
  route?: (request: TestRequest) => FakeReply | Promise<FakeReply>;
  /** A real backend instead (the stand-in); `route` is then unused. */
  transport?: Transport;
  storage?: Record<string, string>;
  shell?: Partial<ShellFacilities>;
  features?: readonly FeatureManifest[];
}

/** A composition root of the test's own: real services over a fake backend, page storage in memory. */
export function createTestComposition(options: TestCompositionOptions = {}) {
  useDisplayLocaleStore.getState().reset();
  const memory = createMemoryStorage(options.storage ?? {});
  const route = options.route ?? (() => ({ body: { code: 0, data: null } }));
  const fake = createFakeTransport((url, request) => {
    const parsed = new URL(url);
    return route({
      method: request.method,
      path: parsed.pathname,
      query: parsed.searchParams,
      body: request.body === undefined ? undefined : JSON.parse(request.body),
    });
  });
  const services = createAppComposition({
    storage: createKeyValueStorage(() => memory),
    transport: options.transport ?? fake.transport,
    shell: createFakeShellFacilities(options.shell),
    features: options.features ?? [],
    appRoutes: APP_ROUTES,
    log: () => undefined,
  });
  return { services, memory, calls: fake.calls };
}

export function TestProvider({ services, children }: { services: AppServices; children: ReactNode }) {
  return <AppProvider services={services}>{children}</AppProvider>;
}
