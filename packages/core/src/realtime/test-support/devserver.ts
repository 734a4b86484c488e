import type { WebSocketConstructor } from '../socket.ts';

/** Where the stand-in listens; the control API sits beside the public one. */
export interface DevserverUrls {
  api: string;
  ws: string;
  control: string;
}

export function devserverUrls(apiUrl: string): DevserverUrls {
  const api = apiUrl.replace(/\/+$/, '');
  const control = process.env.LURQ_DEVSERVER_CONTROL_URL ?? `${new URL(api).protocol}//${new URL(api).hostname}:8788`;
  return { api, ws: `${api.replace(/^http/, 'ws')}/ws`, control: control.replace(/\/+$/, '') };
}

export async function loadWebSocket(): Promise<WebSocketConstructor> {
  const global = (globalThis as { WebSocket?: WebSocketConstructor }).WebSocket;
  if (global) return global;
  const { WebSocket } = await import('ws');
  return WebSocket as unknown as WebSocketConstructor;
}

async function readJson(response: Response): Promise<unknown> {
  const text = await response.text();
  if (!response.ok) throw new Error(`${response.url}: HTTP ${response.status} ${text}`);
  return text ? (JSON.parse(text) as unknown) : null;
}

/** Unwraps the response envelope; fails on a non-zero code. */
function unwrap(body: unknown): unknown {
  const envelope = body as { code?: unknown; data?: unknown; message?: unknown };
  if (envelope?.code !== 0) throw new Error(`envelope code ${String(envelope?.code)}: ${String(envelope?.message)}`);
  return envelope.data;
}

/** GET on the control API; the reply's `data`. */
export async function controlGet(urls: DevserverUrls, path: string): Promise<unknown> {
  return unwrap(await readJson(await fetch(urls.control + path)));
}

export async function controlPost(urls: DevserverUrls, path: string, body: unknown): Promise<unknown> {
  const response = await fetch(urls.control + path, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(body),
  });
  return unwrap(await readJson(response));
}

// What the stand-in's strict mode demands of every API call from the desktop.
const COMMON_QUERY = 'cardCatalog=5&channel=dev&version=1.11.1&build=1&api_region=global';
const AUTH_HEADERS = { 'x-lurq-direct-ai': '1', 'x-lurq-agent-settings': '1' };

/** The socket query the client builds, for sockets opened by hand. */
export const SOCKET_QUERY = 'version=1.11.1&clientType=desktop&imBigOctopus=1';

async function postAuth(urls: DevserverUrls, path: string, query: string): Promise<unknown> {
  const response = await fetch(`${urls.api}${path}?${COMMON_QUERY}&${query}`, {
    method: 'POST',
    headers: AUTH_HEADERS,
  });
  return unwrap(await readJson(response));
}

/** Signs in by e-mail code, reading the code from the stand-in's outbox. */
export async function signInByEmail(
  urls: DevserverUrls,
  email: string,
): Promise<{ accessToken: string; userNo: string }> {
  const query = `email=${encodeURIComponent(email)}`;
  await postAuth(urls, '/api/auth/send-email-otp', query);
  // Newest first.
  const rows = (await controlGet(urls, `/outbox?to=${encodeURIComponent(email)}`)) as { code?: unknown }[];
  const code = Array.isArray(rows) ? rows[0]?.code : undefined;
  if (typeof code !== 'string' && typeof code !== 'number') throw new Error(`no code for ${email} in the outbox`);
  const login = (await postAuth(urls, '/api/auth/verify-email-otp', `${query}&otp=${code}`)) as {
    accessToken?: unknown;
  };
  if (typeof login?.accessToken !== 'string') throw new Error('login without access token');
  const claims = JSON.parse(Buffer.from(login.accessToken.split('.')[1] ?? '', 'base64url').toString('utf8')) as {
    sub?: unknown;
  };
  if (typeof claims.sub !== 'string') throw new Error('token without subject');
  return { accessToken: login.accessToken, userNo: claims.sub };
}
