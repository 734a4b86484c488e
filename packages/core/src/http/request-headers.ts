/** The client's own headers: bearer token when signed in, display locale while the choice is on. */
export function buildRequestHeaders(accessToken?: string | null, locale?: string | null): Record<string, string> {
  const headers: Record<string, string> = {};
  if (accessToken) headers.Authorization = `Bearer ${accessToken}`;
  if (locale) headers['X-Lurq-Locale'] = locale;
  return headers;
}

/** Island and sign-in paths get the agent headers: "/api/spaces" followed by "/", "?" or the end, or "/api/auth/". */
export function needsAgentHeaders(path: string): boolean {
  if (path.startsWith('/api/auth/')) return true;
  if (!path.startsWith('/api/spaces')) return false;
  const next = path.charAt('/api/spaces'.length);
  return next === '' || next === '/' || next === '?';
}

export const AGENT_HEADERS: Readonly<Record<string, string>> = {
  'X-Lurq-Direct-Ai': '1',
  'X-Lurq-Agent-Settings': '1',
};
