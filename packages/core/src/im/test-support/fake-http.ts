import type { HttpClient, HttpMethod, RequestOptions } from '../../http/http-types.ts';

export interface FakeCall {
  method: HttpMethod;
  path: string;
  options: RequestOptions;
}

type Handler = (call: FakeCall) => unknown;

/** An HTTP client double: the handler answers each call (a thrown error or rejected promise fails it). */
export function createFakeHttp(handler: Handler) {
  const calls: FakeCall[] = [];
  const request =
    (method: HttpMethod) =>
    async (path: string, options: RequestOptions = {}) => {
      const call = { method, path, options };
      calls.push(call);
      return handler(call);
    };
  const http: HttpClient = {
    get: request('GET'),
    post: request('POST'),
    put: request('PUT'),
    patch: request('PATCH'),
    delete: request('DELETE'),
  };
  return { http, calls };
}

export interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(error: unknown): void;
}

export function deferred<T = unknown>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** A mutable context double. */
export function createTestContext(userNo: string | null = '100001', apiBaseUrl = 'http://api.test') {
  const state = { userNo, apiBaseUrl };
  return {
    state,
    context: { getUserNo: () => state.userNo, getApiBaseUrl: () => state.apiBaseUrl },
  };
}

export const flush = async (rounds = 5): Promise<void> => {
  for (let i = 0; i < rounds; i += 1) await Promise.resolve();
};
