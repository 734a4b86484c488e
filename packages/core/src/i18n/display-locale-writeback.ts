import { z } from 'zod';
import { parseStrict } from '../errors/validation-error.ts';
import type { HttpClient } from '../http/http-types.ts';
import type { DisplayLocaleMode } from './locales.ts';
import { lazySchema } from '@lurq/schemas';

const displayLocaleReplySchema = lazySchema(() => z.object({ mode: z.string() }));

/** PUT "/api/me/display-locale"; the account check doubles as the request's context check. */
export async function callDisplayLocaleUpdate(
  http: HttpClient,
  mode: DisplayLocaleMode,
  isAccountCurrent: () => boolean,
): Promise<string> {
  const reply = await http.put('/api/me/display-locale', { body: { mode }, isContextCurrent: isAccountCurrent });
  return parseStrict(displayLocaleReplySchema, reply).mode;
}

export interface DisplayLocaleWriteback {
  request(mode: DisplayLocaleMode): Promise<void>;
  reset(): void;
}

/**
 * One write in flight at a time; quick successive choices send only the last one after it, and a choice
 * made for an account that has since left is never sent.
 */
export function createDisplayLocaleWriteback(options: {
  currentAccountId: () => string | null;
  send: (mode: DisplayLocaleMode, accountId: string | null) => Promise<unknown>;
}): DisplayLocaleWriteback {
  let pending: { mode: DisplayLocaleMode; accountId: string | null } | null = null;
  let loop: Promise<void> | null = null;

  const run = async () => {
    // yield first so `loop` is set before the body can finish
    await null;
    try {
      while (pending) {
        const next = pending;
        pending = null;
        if (options.currentAccountId() !== next.accountId) continue;
        try {
          await options.send(next.mode, next.accountId);
        } catch {
          // the local choice stays; the server learns it on the next choice
        }
      }
    } finally {
      loop = null;
    }
  };

  return {
    request(mode) {
      pending = { mode, accountId: options.currentAccountId() };
      loop ??= run();
      return loop;
    },
    reset() {
      pending = null;
    },
  };
}

let installed: DisplayLocaleWriteback | null = null;

export function configureDisplayLocaleWriteback(writeback: DisplayLocaleWriteback | null): void {
  installed = writeback;
}

export function requestDisplayLocaleWriteback(mode: DisplayLocaleMode): Promise<void> {
  return installed ? installed.request(mode) : Promise.resolve();
}

export function resetDisplayLocaleWriteback(): void {
  installed?.reset();
}
