import type { Transport } from './http-types.ts';

/** The page's fetch as the client's transport. */
export function createFetchTransport(fetchFn: typeof fetch = (...args) => globalThis.fetch(...args)): Transport {
  return async (url, request) => {
    const response = await fetchFn(url, {
      method: request.method,
      headers: request.headers,
      body: request.body,
      signal: request.signal,
    });
    return { ok: response.ok, status: response.status, json: () => response.json() as Promise<unknown> };
  };
}
