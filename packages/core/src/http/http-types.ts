import type { QueryMap } from './request-url.ts';

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

export type ErrorKind = 'network' | 'biz' | 'http' | 'malformed';

/** One per request, success or failure; handed to `onRequestSettled`. */
export interface SettledRecord {
  method: HttpMethod;
  path: string;
  httpStatus: number | null;
  outcome: 'success' | 'fail';
  errorKind: ErrorKind | null;
  errorCode: number | null;
  errorMessage: string | null;
  durationMs: number;
}

export interface RequestOptions {
  query?: QueryMap;
  /** Sent as JSON when present, even when null. */
  body?: unknown;
  headers?: Record<string, string>;
  signal?: AbortSignal;
  /** The request fails with "Request context changed" once this returns false. */
  isContextCurrent?: () => boolean;
  skipAuthRefresh?: boolean;
  skipReplayAfterAuthRefresh?: boolean;
  sensitiveResponse?: boolean;
  redactErrorMessage?: boolean;
  suppressFailureReporting?: boolean | ((record: SettledRecord) => boolean);
  onHttpStatus?: (status: number) => void;
}

export interface TransportRequest {
  method: HttpMethod;
  headers: Record<string, string>;
  body?: string;
  signal?: AbortSignal;
}

export interface TransportResponse {
  ok: boolean;
  status: number;
  json(): Promise<unknown>;
}

/** Rejects only when no response arrived. */
export type Transport = (url: string, request: TransportRequest) => Promise<TransportResponse>;

export interface RequestContext {
  accessToken?: string | null;
  locale?: string | null;
}

export interface HttpClientConfig {
  baseUrl: string | (() => string);
  getContext: () => RequestContext;
  fetchImpl: Transport;
  getBaseQuery?: () => QueryMap;
  prepareRequest?: (method: HttpMethod, path: string, options: RequestOptions) => RequestOptions;
  refreshAuth?: () => Promise<unknown>;
  onAuthError?: (status: number) => void;
  onResponse?: (path: string, data: unknown) => void;
  onRequestSettled?: (record: SettledRecord) => void;
  /** Clock for `durationMs`; defaults to `Date.now`. */
  now?: () => number;
}

export interface HttpClient {
  get(path: string, options?: RequestOptions): Promise<unknown>;
  post(path: string, options?: RequestOptions): Promise<unknown>;
  put(path: string, options?: RequestOptions): Promise<unknown>;
  patch(path: string, options?: RequestOptions): Promise<unknown>;
  delete(path: string, options?: RequestOptions): Promise<unknown>;
}
