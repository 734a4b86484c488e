import { normalizeUrl } from './normalize-url.ts';
import { isTrustedHost } from './trusted-host.ts';

export const LINK_CHECK_TIMEOUT_MS = 15_000;

export type LinkOpenFailureKey = 'chat.linkOpenFailed' | 'chat.linkCheckFailed';
export type LinkOpenResult = { status: 'opened' } | { status: 'failed'; key: LinkOpenFailureKey };

export interface MessageLinkOpenerDeps {
  /** POST "/api/im/link-check"; resolves with the server's verdict, rejects on any failure. */
  checkLink(url: string, messageId: string | null, signal: AbortSignal): Promise<{ allow: boolean }>;
  /** The shell's opener (system browser); rejects when the shell refuses or fails. */
  openExternal(url: string): Promise<void>;
  /** Build setting: our own domains, opened without a check. Empty in tests. */
  trustedHostSuffixes: readonly string[];
  timeoutMs?: number;
}

export interface MessageLinkOpener {
  /**
   * Opens a link pressed in a message (or its preview). Only a normalised http(s) address ever reaches the
   * opener; a press on a link whose opening is still running joins it, so one press opens at most one window.
   */
  pressMessageLink(url: string, messageId: string | null): Promise<LinkOpenResult>;
  /** The server's verdict for a normalised URL, remembered for the session; rejects on failure or timeout. */
  checkLinkCached(url: string, messageId: string | null): Promise<boolean>;
  /** Forgets the verdicts (sign-out, account switch). */
  reset(): void;
}

class LinkCheckTimeoutError extends Error {
  override readonly name = 'LinkCheckTimeoutError';
  constructor() {
    super('Link check timed out');
  }
}

export function createMessageLinkOpener(deps: MessageLinkOpenerDeps): MessageLinkOpener {
  const timeoutMs = deps.timeoutMs ?? LINK_CHECK_TIMEOUT_MS;
  let verdicts = new Map<string, boolean>();
  let checks = new Map<string, Promise<boolean>>();
  let presses = new Map<string, Promise<LinkOpenResult>>();

  function runCheck(url: string, messageId: string | null): Promise<boolean> {
    const controller = new AbortController();
    const known = verdicts;
    return new Promise<boolean>((resolve, reject) => {
      const timer = setTimeout(() => {
        controller.abort();
        reject(new LinkCheckTimeoutError());
      }, timeoutMs);
      deps.checkLink(url, messageId, controller.signal).then(
        (answer) => {
          clearTimeout(timer);
          if (controller.signal.aborted) return;
          known.set(url, answer.allow);
          resolve(answer.allow);
        },
        (error: unknown) => {
          clearTimeout(timer);
          reject(error);
        },
      );
    });
  }

  function checkLinkCached(url: string, messageId: string | null): Promise<boolean> {
    const known = verdicts.get(url);
    if (known !== undefined) return Promise.resolve(known);
    const running = checks.get(url);
    if (running) return running;
    const table = checks;
    const check = runCheck(url, messageId).finally(() => table.delete(url));
    table.set(url, check);
    return check;
  }

  async function open(url: string, messageId: string | null): Promise<LinkOpenResult> {
    if (!isTrustedHost(url, deps.trustedHostSuffixes)) {
      let allowed: boolean;
      try {
        allowed = await checkLinkCached(url, messageId);
      } catch {
        return { status: 'failed', key: 'chat.linkCheckFailed' };
      }
      if (!allowed) return { status: 'failed', key: 'chat.linkOpenFailed' };
    }
    try {
      await deps.openExternal(url);
      return { status: 'opened' };
    } catch {
      return { status: 'failed', key: 'chat.linkOpenFailed' };
    }
  }

  return {
    pressMessageLink(raw, messageId) {
      const url = normalizeUrl(raw);
      if (url === null) return Promise.resolve({ status: 'failed', key: 'chat.linkOpenFailed' });
      const running = presses.get(url);
      if (running) return running;
      const table = presses;
      const press = open(url, messageId).finally(() => table.delete(url));
      table.set(url, press);
      return press;
    },
    checkLinkCached,
    reset() {
      verdicts = new Map();
      checks = new Map();
      presses = new Map();
    },
  };
}
