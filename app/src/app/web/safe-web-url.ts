export interface WebTrust {
  trustedOrigins: readonly string[];
  allowLocalHttp?: boolean;
}

export const SAFE_WEB_URL_MAX_LENGTH = 4096;

const LOCAL_HOSTS = new Set(['localhost', '127.0.0.1', '10.0.2.2', '[::1]']);
const SECRET_KEY_ENDINGS = [
  'token',
  'authorization',
  'code',
  'codeverifier',
  'codechallenge',
  'state',
  'password',
  'secret',
];
const SECRET_KEY_STARTS = ['redirect', 'returnurl', 'callback'];

// White space, a backslash or any control character (C0, DEL, C1) makes a link ambiguous between parsers.
function hasUnsafeChar(text: string): boolean {
  for (const ch of text) {
    const code = ch.codePointAt(0) ?? 0;
    if (code <= 0x1f || (code >= 0x7f && code <= 0x9f) || ch === '\\' || /\s/.test(ch)) return true;
  }
  return false;
}

function isSecretKey(key: string): boolean {
  const bare = key.replace(/[_-]/g, '').toLowerCase();
  return (
    SECRET_KEY_ENDINGS.some((end) => bare.endsWith(end)) || SECRET_KEY_STARTS.some((start) => bare.startsWith(start))
  );
}

function keysOf(query: string): string[] {
  if (!query) return [];
  return Array.from(new URLSearchParams(query).keys());
}

/** The normalised form of an outside link that is safe to show or open, or null. */
export function safeWebUrl(input: unknown, trust: WebTrust = { trustedOrigins: [] }): string | null {
  if (typeof input !== 'string') return null;
  if (input.length === 0 || input.length > SAFE_WEB_URL_MAX_LENGTH || hasUnsafeChar(input)) return null;
  let url: URL;
  try {
    url = new URL(input);
  } catch {
    return null;
  }
  if (url.protocol === 'http:') {
    const local = LOCAL_HOSTS.has(url.hostname) && trust.allowLocalHttp === true;
    if (!local || !trust.trustedOrigins.includes(url.origin)) return null;
  } else if (url.protocol !== 'https:') {
    return null;
  }
  if (url.username || url.password) return null;
  const keys = [...keysOf(url.search.slice(1)), ...keysOf(url.hash.slice(1))];
  if (keys.some(isSecretKey)) return null;
  const normalised = url.toString();
  return normalised.length > SAFE_WEB_URL_MAX_LENGTH ? null : normalised;
}
