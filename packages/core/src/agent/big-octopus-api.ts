import {
  bigOctopusConversationSchema,
  bigOctopusNotificationSettingsSchema,
  bigOctopusPageSchema,
  bigOctopusSendResultSchema,
  bigOctopusWatermarksSchema,
  lazySchema,
} from '@lurq/schemas';
import type { z } from 'zod';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient, RequestOptions } from '../http/http-types.ts';

export const BIG_OCTOPUS_REQUEST_TIMEOUT_MS = 8000;
export const BIG_OCTOPUS_HEADERS = { 'X-Lurq-IM-Big-Octopus': '1' } as const;
const BASE = '/api/im/big-octopus';
// Built when the first answer is read, not when the request goes out at sign-in.
const conversationOrNone = lazySchema(() => bigOctopusConversationSchema.nullable());

/** The agent's conversation is not offered to this account (HTTP or envelope 403/404). */
export class BigOctopusUnavailableError extends Error {
  override readonly name = 'BigOctopusUnavailableError';
  constructor(options?: { cause?: unknown }) {
    super('Viz Uderpus conversation unavailable', options);
  }
}

/** A request of the agent's conversation that took longer than its limit. */
export class BigOctopusTimeoutError extends Error {
  override readonly name = 'BigOctopusTimeoutError';
  constructor() {
    super('Viz Uderpus request timed out');
  }
}

const refused = (error: unknown) =>
  error instanceof ApiResponseError &&
  (error.httpStatus === 403 ||
    error.httpStatus === 404 ||
    ((error.httpStatus === undefined || error.httpStatus === 200) && (error.code === 403 || error.code === 404)));

export interface BigOctopusCallOptions {
  signal?: AbortSignal;
  isContextCurrent?: () => boolean;
}

export interface BigOctopusTimers {
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

/** `createBigOctopusApi`: the agent conversation's calls, each limited to 8 s and tagged with its header. */
export function createBigOctopusApi(
  http: HttpClient,
  timers: BigOctopusTimers = {
    setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms),
    clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
  },
) {
  async function call<S extends z.ZodType>(
    method: 'get' | 'post' | 'put',
    path: string,
    schema: S,
    options: BigOctopusCallOptions & { body?: unknown; query?: RequestOptions['query'] },
  ): Promise<z.output<S>> {
    const controller = new AbortController();
    const onAbort = () => controller.abort();
    options.signal?.addEventListener('abort', onAbort);
    let timedOut = false;
    const timer = timers.setTimeout(() => {
      timedOut = true;
      controller.abort();
    }, BIG_OCTOPUS_REQUEST_TIMEOUT_MS);
    const probe = path === '/conversation';
    try {
      const reply = await http[method](BASE + path, {
        headers: { ...BIG_OCTOPUS_HEADERS },
        signal: controller.signal,
        redactErrorMessage: true,
        ...(probe
          ? {
              suppressFailureReporting: (record) =>
                record.httpStatus === 403 ||
                record.httpStatus === 404 ||
                record.errorCode === 403 ||
                record.errorCode === 404,
            }
          : {}),
        ...(options.isContextCurrent ? { isContextCurrent: options.isContextCurrent } : {}),
        ...(options.body !== undefined ? { body: options.body } : {}),
        ...(options.query ? { query: options.query } : {}),
      });
      return parseStrict(schema, reply);
    } catch (error) {
      if (refused(error)) throw new BigOctopusUnavailableError({ cause: error });
      if (timedOut) throw new BigOctopusTimeoutError();
      throw error;
    } finally {
      timers.clearTimeout(timer);
      options.signal?.removeEventListener('abort', onAbort);
    }
  }

  return {
    conversation: (options: BigOctopusCallOptions = {}) => call('post', '/conversation', conversationOrNone, options),
    messages: (query: { afterSeq?: number; beforeSeq?: number; limit: number }, options: BigOctopusCallOptions = {}) =>
      call('get', '/messages', bigOctopusPageSchema, { ...options, query }),
    send: (
      body: { clientMessageId: string; senderEndpointId: string; text: string },
      options: BigOctopusCallOptions = {},
    ) => call('post', '/messages', bigOctopusSendResultSchema, { ...options, body }),
    ack: (body: { endpointId: string; ackedSeq: number }, options: BigOctopusCallOptions = {}) =>
      call('post', '/ack', bigOctopusWatermarksSchema, { ...options, body }),
    read: (body: { endpointId: string; readSeq: number }, options: BigOctopusCallOptions = {}) =>
      call('post', '/read', bigOctopusWatermarksSchema, { ...options, body }),
    clear: (body: { operatorEndpointId: string }, options: BigOctopusCallOptions = {}) =>
      call('post', '/clear-for-me', bigOctopusWatermarksSchema, { ...options, body }),
    notificationSettings: (options: BigOctopusCallOptions = {}) =>
      call('get', '/notification-settings', bigOctopusNotificationSettingsSchema, options),
    updateNotificationSettings: (
      body: { level: 'ALL' | 'NONE'; expectedVersion: number },
      options: BigOctopusCallOptions = {},
    ) => call('put', '/notification-settings', bigOctopusNotificationSettingsSchema, { ...options, body }),
  };
}

export type BigOctopusApi = ReturnType<typeof createBigOctopusApi>;

/** Whether a failed probe may be retried: no HTTP answer at all, or a server error. */
export function isRetryableProbeError(error: unknown): boolean {
  if (error instanceof BigOctopusUnavailableError) return false;
  if (error instanceof ApiResponseError) return (error.httpStatus ?? 0) >= 500 || error.code >= 500;
  return true;
}
