import { imStoredEndpointSchema } from '@lurq/schemas';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { readStoredJson, type KeyValueStorage } from '../storage/key-value-storage.ts';
import { ensureInstallId } from './client-ids.ts';
import { captureContext, isSameContext, type MessagingContext } from './messaging-context.ts';

export const IM_ENDPOINT_KEY = 'lurq.im.endpoint.v1';

export interface EndpointRegistration {
  clientType: 'WEB';
  installId: string;
  deviceFingerprint: string;
}

export interface EndpointRegistryDeps {
  context: MessagingContext;
  storage: KeyValueStorage;
  upsertEndpoint(body: EndpointRegistration): Promise<{ endpointId: string }>;
  /** Platform version text that goes after "web-" in the device fingerprint. */
  platformVersion: string;
}

export interface EndpointRegistry {
  ensureEndpointId(): Promise<string>;
  peekEndpointId(): string | null;
  refreshEndpointId(): Promise<string | null>;
  invalidateEndpointId(): Promise<void>;
}

/** An endpoint the server no longer knows: code or status 400 naming "endpoint". */
export function isEndpointRejectedError(error: unknown): boolean {
  return (
    error instanceof ApiResponseError &&
    (error.code === 400 || error.httpStatus === 400) &&
    /endpoint/i.test(error.message)
  );
}

export function createEndpointRegistry(deps: EndpointRegistryDeps): EndpointRegistry {
  let cached: { userNo: string; apiBaseUrl: string; endpointId: string } | null = null;
  let running: { key: string; promise: Promise<string> } | null = null;

  const keyOf = (userNo: string, apiBaseUrl: string) => `${apiBaseUrl}|${userNo}`;

  function currentCached(): string | null {
    const userNo = deps.context.getUserNo();
    if (!cached || !userNo) return null;
    return cached.userNo === userNo && cached.apiBaseUrl === deps.context.getApiBaseUrl() ? cached.endpointId : null;
  }

  async function register(useStored: boolean): Promise<string> {
    const snapshot = captureContext(deps.context);
    const userNo = snapshot.userNo;
    if (!userNo) throw new Error('endpoint registry: no session');
    const changed = () => !isSameContext(deps.context, snapshot);
    const installId = await ensureInstallId(deps.storage);
    if (useStored) {
      const stored = await readStoredJson(deps.storage, IM_ENDPOINT_KEY, imStoredEndpointSchema);
      if (changed()) throw new Error('endpoint registry: account or environment changed');
      if (stored && stored.userNo === userNo && stored.installId === installId) {
        cached = { userNo, apiBaseUrl: snapshot.apiBaseUrl, endpointId: stored.endpointId };
        return stored.endpointId;
      }
    }
    const answer = await deps.upsertEndpoint({
      clientType: 'WEB',
      installId,
      deviceFingerprint: `web-${deps.platformVersion}`,
    });
    if (changed()) throw new Error('endpoint registry: account or environment changed');
    cached = { userNo, apiBaseUrl: snapshot.apiBaseUrl, endpointId: answer.endpointId };
    await deps.storage.setItem(IM_ENDPOINT_KEY, JSON.stringify({ userNo, installId, endpointId: answer.endpointId }));
    return answer.endpointId;
  }

  function shared(useStored: boolean): Promise<string> {
    const userNo = deps.context.getUserNo();
    if (!userNo) return Promise.reject(new Error('endpoint registry: no session'));
    const key = keyOf(userNo, deps.context.getApiBaseUrl());
    if (running && running.key === key) return running.promise;
    const promise = register(useStored).finally(() => {
      if (running?.promise === promise) running = null;
    });
    running = { key, promise };
    return promise;
  }

  return {
    ensureEndpointId() {
      const id = currentCached();
      return id ? Promise.resolve(id) : shared(true);
    },
    peekEndpointId: currentCached,
    async refreshEndpointId() {
      if (!deps.context.getUserNo()) return null;
      try {
        return await shared(false);
      } catch {
        return null;
      }
    },
    async invalidateEndpointId() {
      cached = null;
      await deps.storage.removeItem(IM_ENDPOINT_KEY);
    },
  };
}
