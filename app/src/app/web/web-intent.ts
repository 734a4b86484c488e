import { create } from 'zustand';
import { safeWebUrl, type WebTrust } from './safe-web-url';

export interface WebIntent {
  targetUrl: string;
  source: string;
  at: number;
}

export const WEB_INTENT_TTL_MS = 900_000;
const PUSH_ID_MAX = 160;
const REMEMBERED_IDS = 256;

/** The safe `targetUrl` of a "lurq://web" or "/web" link carrying exactly one of them, or null. */
export function parseWebIntent(link: string, trust: WebTrust): string | null {
  let url: URL;
  try {
    url = new URL(link, 'lurq-relative://app');
  } catch {
    return null;
  }
  const appLink = url.protocol === 'lurq:' && url.host === 'web' && (url.pathname === '' || url.pathname === '/');
  const relative = url.protocol === 'lurq-relative:' && link.startsWith('/') && url.pathname === '/web';
  if (!appLink && !relative) return null;
  const targets = url.searchParams.getAll('targetUrl');
  if (targets.length !== 1) return null;
  return safeWebUrl(targets[0], trust);
}

interface WebIntentState {
  pending: WebIntent | null;
  seenIds: string[];
  trust: WebTrust;
  /** Answers whether the intent was taken. */
  stash: (url: string, source: string, id?: string) => boolean;
  consume: () => WebIntent | null;
  clear: () => void;
  /** An environment change forgets the slot and the remembered push ids. */
  resetForEnvironment: (trust: WebTrust) => void;
  reset: () => void;
}

export const useWebIntent = create<WebIntentState>()((set, get) => ({
  pending: null,
  seenIds: [],
  trust: { trustedOrigins: [] },
  stash: (url, source, id) => {
    const targetUrl = safeWebUrl(url, get().trust);
    if (!targetUrl) return false;
    if (source === 'push') {
      if (!id || id.length > PUSH_ID_MAX || get().seenIds.includes(id)) return false;
      set((s) => ({ seenIds: [...s.seenIds, id].slice(-REMEMBERED_IDS) }));
    }
    set({ pending: { targetUrl, source, at: Date.now() } });
    return true;
  },
  consume: () => {
    const intent = get().pending;
    set({ pending: null });
    if (!intent || Date.now() - intent.at >= WEB_INTENT_TTL_MS) return null;
    return intent;
  },
  clear: () => set({ pending: null }),
  resetForEnvironment: (trust) => set({ pending: null, seenIds: [], trust }),
  reset: () => set({ pending: null, seenIds: [], trust: { trustedOrigins: [] } }),
}));
