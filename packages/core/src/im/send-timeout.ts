import type { HttpClient, RequestOptions } from '../http/http-types.ts';
import type { RealtimeClock } from '../realtime/clock.ts';
import { systemClock } from '../realtime/clock.ts';

export const MESSAGE_SEND_TIMEOUT_MS = 30_000;
const SEND_PATHS = new Set(['/api/im/messages/send', '/api/im/messages/sendBatch']);

export class MessageSendTimeoutError extends Error {
  override readonly name = 'MessageSendTimeoutError';
  readonly code = 'timeout';

  constructor() {
    super('Message send timed out');
  }
}

export class MessageSendAbortedError extends Error {
  override readonly name = 'AbortError';
  readonly code = 'cancelled';

  constructor() {
    super('Message send aborted');
  }
}

export interface SendTimeoutDeps {
  clock?: RealtimeClock;
  /** Calls the listener each time the application returns to the foreground; returns an unsubscribe. */
  subscribeForeground?: (listener: () => void) => () => void;
}

/**
 * Wraps the HTTP client so that message sends fail after 30 s, or at once when the application comes back to
 * the foreground past that deadline (a suspended page's timer may not have fired). Other calls pass through.
 */
export function createMessageSendHttpClient(http: HttpClient, deps: SendTimeoutDeps = {}): HttpClient {
  const clock = deps.clock ?? systemClock;

  function timedPost(path: string, options: RequestOptions = {}): Promise<unknown> {
    const controller = new AbortController();
    const deadline = clock.now() + MESSAGE_SEND_TIMEOUT_MS;
    const callerSignal = options.signal;
    return new Promise<unknown>((resolve, reject) => {
      let settled = false;
      const cleanups: Array<() => void> = [];
      const settle = (action: () => void) => {
        if (settled) return;
        settled = true;
        for (const cleanup of cleanups) cleanup();
        action();
      };
      const fail = (error: Error) =>
        settle(() => {
          controller.abort(error);
          reject(error);
        });
      if (callerSignal?.aborted) {
        fail(new MessageSendAbortedError());
        return;
      }
      const timer = clock.setTimeout(() => fail(new MessageSendTimeoutError()), MESSAGE_SEND_TIMEOUT_MS);
      cleanups.push(() => clock.clearTimeout(timer));
      if (callerSignal) {
        const onAbort = () => fail(new MessageSendAbortedError());
        callerSignal.addEventListener('abort', onAbort, { once: true });
        cleanups.push(() => callerSignal.removeEventListener('abort', onAbort));
      }
      if (deps.subscribeForeground) {
        cleanups.push(
          deps.subscribeForeground(() => {
            if (clock.now() >= deadline) fail(new MessageSendTimeoutError());
          }),
        );
      }
      http.post(path, { ...options, signal: controller.signal }).then(
        (value) => settle(() => resolve(value)),
        (error: unknown) => settle(() => reject(error)),
      );
    });
  }

  return {
    get: (path, options) => http.get(path, options),
    post: (path, options) => (SEND_PATHS.has(path) ? timedPost(path, options) : http.post(path, options)),
    put: (path, options) => http.put(path, options),
    patch: (path, options) => http.patch(path, options),
    delete: (path, options) => http.delete(path, options),
  };
}
