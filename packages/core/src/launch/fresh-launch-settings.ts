import type { LaunchSettings } from '@lurq/schemas';
import { getAppBuildConfig } from '../env/app-config.ts';
import { resolveApiBaseUrl } from '../env/environment.ts';
import type { HttpClient } from '../http/http-types.ts';
import { callLaunchSettings } from './launch-api.ts';

export const LAUNCH_SETTINGS_LIMIT_MS = 15_000;
export const LAUNCH_SETTINGS_CANCELLED = 'Launch settings cancelled';
export const LAUNCH_SETTINGS_TIMED_OUT = 'Device sync request timed out';

interface SharedRequest {
  ownerKey: string;
  controller: AbortController;
  consumers: number;
  settled: boolean;
  promise: Promise<LaunchSettings>;
}

export type FetchFreshLaunchSettings = (signal?: AbortSignal) => Promise<LaunchSettings>;

/**
 * One shared settings request per owner (API base and user). Each caller is a consumer: its own signal
 * releases it with "Launch settings cancelled", and the request is cancelled when the last one leaves.
 */
export function createFreshLaunchSettings(deps: {
  httpClient: HttpClient;
  currentUserNo(): string | null;
}): FetchFreshLaunchSettings {
  let shared: SharedRequest | null = null;
  const ownerKeyNow = () => JSON.stringify([resolveApiBaseUrl(), deps.currentUserNo()]);

  function startShared(ownerKey: string): SharedRequest {
    const controller = new AbortController();
    const request: SharedRequest = { ownerKey, controller, consumers: 0, settled: false, promise: Promise.resolve({}) };
    let timer: ReturnType<typeof setTimeout> | undefined;
    const limit = new Promise<never>((_, reject) => {
      timer = setTimeout(() => reject(new Error(LAUNCH_SETTINGS_TIMED_OUT)), LAUNCH_SETTINGS_LIMIT_MS);
    });
    request.promise = (async () => {
      try {
        const call = callLaunchSettings(deps.httpClient, getAppBuildConfig().version, undefined, {
          signal: controller.signal,
          isContextCurrent: () => !controller.signal.aborted && ownerKeyNow() === ownerKey,
        });
        return await Promise.race([call, limit]);
      } catch (error) {
        controller.abort();
        throw error;
      } finally {
        clearTimeout(timer);
        request.settled = true;
        if (shared === request) shared = null;
      }
    })();
    // consumers may all have left; the shared promise must not surface as unhandled
    request.promise.catch(() => undefined);
    return request;
  }

  return function fetchFreshLaunchSettings(signal?: AbortSignal): Promise<LaunchSettings> {
    if (signal?.aborted) return Promise.reject(new Error(LAUNCH_SETTINGS_CANCELLED));
    const ownerKey = ownerKeyNow();
    if (!shared || shared.ownerKey !== ownerKey || shared.controller.signal.aborted) shared = startShared(ownerKey);
    const request = shared;
    request.consumers += 1;

    return new Promise<LaunchSettings>((resolve, reject) => {
      let released = false;
      const release = () => {
        released = true;
        request.consumers -= 1;
        signal?.removeEventListener('abort', onAbort);
      };
      const onAbort = () => {
        if (released) return;
        release();
        reject(new Error(LAUNCH_SETTINGS_CANCELLED));
        if (request.consumers === 0 && !request.settled) request.controller.abort();
      };
      signal?.addEventListener('abort', onAbort, { once: true });
      request.promise.then(
        (settings) => {
          if (released) return;
          release();
          resolve(settings);
        },
        (error: unknown) => {
          if (released) return;
          release();
          reject(error);
        },
      );
    });
  };
}
