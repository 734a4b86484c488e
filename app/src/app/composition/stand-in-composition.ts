import { createFetchTransport, createKeyValueStorage, createMemoryStorage } from '@lurq/core';
import { configureStandInPage, createFakeShellFacilities, signInWithOutboxCode } from '@lurq/core/testing';
import { APP_ROUTES } from '../app-routes';
import type { AppServices } from '../feature-api/app-services';
import type { FeatureManifest } from '../feature-api/feature-manifest';
import { createAppComposition } from './composition';

/** Every request the page made, with a promise that settles when its answer has arrived. */
export interface RecordedRequest {
  method: string;
  path: string;
  body: unknown;
  answered: Promise<void>;
}

/**
 * A composition root against the running backend stand-in (the web integration suite starts it), signed in as
 * the seed user of `email`; the page's storage lives in memory.
 */
export async function createStandInComposition(
  features: readonly FeatureManifest[],
  email: string,
): Promise<{ services: AppServices; requests: RecordedRequest[] }> {
  configureStandInPage();
  const requests: RecordedRequest[] = [];
  const fetchTransport = createFetchTransport(fetch);
  const memory = createMemoryStorage();
  const services = createAppComposition({
    storage: createKeyValueStorage(() => memory),
    transport: (url, request) => {
      const answer = fetchTransport(url, request);
      requests.push({
        method: request.method,
        path: new URL(url).pathname,
        body: request.body === undefined ? undefined : JSON.parse(request.body),
        answered: answer.then(
          () => undefined,
          () => undefined,
        ),
      });
      return answer;
    },
    shell: createFakeShellFacilities(),
    features,
    appRoutes: APP_ROUTES,
    log: () => undefined,
  });
  await signInWithOutboxCode(services.core, email);
  return { services, requests };
}
