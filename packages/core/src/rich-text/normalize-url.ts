const SCHEME = /^([a-z][a-z0-9+.-]*):/i;
// "example.com:8080/path" parses as the scheme "example.com"; a dotted host followed by a port is a web address.
const HOST_AND_PORT = /^[a-z0-9-]+(\.[a-z0-9-]+)+:\d+([/?#]|$)/i;

/**
 * The one gate every message link passes before it is drawn as a link or opened: an http(s) URL in its
 * canonical form (quotes, angle brackets and spaces percent-encoded), or null. Text without a scheme gets
 * "https://". Every other scheme is refused, "mailto:", "javascript:", "data:" and "file:" included.
 */
export function normalizeUrl(text: string): string | null {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  const scheme = SCHEME.exec(trimmed)?.[1]?.toLowerCase();
  let candidate: string;
  if (scheme === undefined || HOST_AND_PORT.test(trimmed)) candidate = `https://${trimmed}`;
  else if (scheme === 'http' || scheme === 'https') candidate = trimmed;
  else return null;
  let url: URL;
  try {
    url = new URL(candidate);
  } catch {
    return null;
  }
  if ((url.protocol !== 'http:' && url.protocol !== 'https:') || url.hostname === '') return null;
  return url.href;
}
