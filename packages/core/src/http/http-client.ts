import { ApiResponseError } from '../errors/api-response-error.ts';
import { RequestContextChangedError } from '../errors/context-changed-error.ts';
import { unwrapBaseResponse } from './envelope.ts';
import { buildRequestHeaders } from './request-headers.ts';
import { buildRequestUrl } from './request-url.ts';
import type {
  ErrorKind,
  HttpClient,
  HttpClientConfig,
  HttpMethod,
  RequestOptions,
  SettledRecord,
} from './http-types.ts';

function errorKindFor(error: unknown, httpStatus: number | null): ErrorKind {
  if (httpStatus === null) return 'network';
  if (httpStatus < 200 || httpStatus > 299) return 'http';
  return error instanceof ApiResponseError ? 'biz' : 'malformed';
}

function errorMessageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * The one HTTP client: envelope unwrapping, common query values, token refresh with one replay, sign-out
 * trigger and the stale-context check. It neither retries nor times out; callers pass a signal.
 */
export function createHttpClient(config: HttpClientConfig): HttpClient {
  const now = config.now ?? (() => Date.now());
  const resolveBase = () => (typeof config.baseUrl === 'function' ? config.baseUrl() : config.baseUrl);
  const currentToken = () => config.getContext().accessToken ?? '';

  const assertCurrent = (options: RequestOptions) => {
    if (options.isContextCurrent && !options.isContextCurrent()) throw new RequestContextChangedError();
  };

  const report = (record: SettledRecord, options: RequestOptions) => {
    const suppress = options.suppressFailureReporting;
    if (record.outcome === 'fail' && (suppress === true || (typeof suppress === 'function' && suppress(record)))) {
      return;
    }
    try {
      config.onRequestSettled?.(record);
    } catch {
      // reporting never fails the caller
    }
  };

  // Another request may have refreshed already; otherwise run the (single-flight) refresh ourselves.
  const refreshedSince = async (tokenA: string): Promise<boolean> => {
    const before = currentToken();
    if (before && before !== tokenA) return true;
    try {
      await config.refreshAuth?.();
    } catch {
      return false;
    }
    const after = currentToken();
    return Boolean(after) && after !== tokenA;
  };

  const attempt = async (
    method: HttpMethod,
    path: string,
    options: RequestOptions,
    isReplay: boolean,
  ): Promise<unknown> => {
    assertCurrent(options);
    const baseQuery = config.getBaseQuery?.();
    const query = baseQuery || options.query ? { ...baseQuery, ...options.query } : undefined;
    const url = buildRequestUrl(resolveBase(), path, query);
    const context = config.getContext();
    const headers: Record<string, string> = {
      ...buildRequestHeaders(context.accessToken, context.locale),
      ...options.headers,
    };
    let body: string | undefined;
    if (options.body !== undefined) {
      for (const name of Object.keys(headers)) if (name.toLowerCase() === 'content-type') delete headers[name];
      headers['Content-Type'] = 'application/json';
      body = JSON.stringify(options.body);
    }

    const tokenA = context.accessToken ?? '';
    const startedAt = now();
    let httpStatus: number | null = null;
    try {
      const response = await config.fetchImpl(url, { method, headers, body, signal: options.signal });
      httpStatus = response.status;
      options.onHttpStatus?.(httpStatus);
      const json = await response.json();
      assertCurrent(options);
      const data = unwrapBaseResponse(json, httpStatus);
      if (!options.sensitiveResponse) {
        try {
          config.onResponse?.(path, data);
        } catch {
          // an observer must not turn a good answer into a failure
        }
      }
      report(
        {
          method,
          path,
          httpStatus,
          outcome: 'success',
          errorKind: null,
          errorCode: null,
          errorMessage: null,
          durationMs: now() - startedAt,
        },
        options,
      );
      return data;
    } catch (error) {
      if (error instanceof RequestContextChangedError) throw error;
      assertCurrent(options);

      let refreshed = false;
      if (httpStatus === 401 && !isReplay && !options.skipAuthRefresh && config.refreshAuth) {
        refreshed = await refreshedSince(tokenA);
        if (refreshed && !options.skipReplayAfterAuthRefresh) return attempt(method, path, options, true);
      }
      assertCurrent(options);

      const unauthorised = httpStatus === 401 || (error instanceof ApiResponseError && error.code === 401);
      if (!refreshed && unauthorised) {
        try {
          config.onAuthError?.(401);
        } catch {
          // the sign-out handler's own trouble must not hide the request's error
        }
      }

      report(
        {
          method,
          path,
          httpStatus,
          outcome: 'fail',
          errorKind: errorKindFor(error, httpStatus),
          errorCode: error instanceof ApiResponseError ? error.code : null,
          errorMessage: options.redactErrorMessage ? null : errorMessageOf(error),
          durationMs: now() - startedAt,
        },
        options,
      );
      throw error;
    }
  };

  const request = (method: HttpMethod, path: string, options: RequestOptions = {}) => {
    const prepared = config.prepareRequest ? config.prepareRequest(method, path, options) : options;
    return attempt(method, path, prepared, false);
  };

  return {
    get: (path, options) => request('GET', path, options),
    post: (path, options) => request('POST', path, options),
    put: (path, options) => request('PUT', path, options),
    patch: (path, options) => request('PATCH', path, options),
    delete: (path, options) => request('DELETE', path, options),
  };
}
