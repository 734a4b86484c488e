// What the app's end-to-end tests add to the harness: the stand-in on the ports the app build points at
// (in strict mode), signing a seed user in through the e-mail code, and a signed-in start of the shell.
import { execFile, spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { promisify } from 'node:util';
import {
  devserverBinary,
  makeDataDir,
  removeDataDir,
  startShell,
  type RunningShell,
  type ShellOptions,
} from './harness.ts';
import type { Session } from './webdriver.ts';
import { waitUntil } from './webdriver.ts';

// The app build's API host (VITE_LURQ_API_URL of the build; 8787 by default) and the stand-in's control port.
const API_PORT = process.env.LURQ_STANDIN_PORT ?? '8787';
const CONTROL_PORT = process.env.LURQ_STANDIN_CONTROL_PORT ?? '8788';
export const API_URL = `http://127.0.0.1:${API_PORT}`;
export const CONTROL_URL = `http://127.0.0.1:${CONTROL_PORT}`;
export const PAGE_ORIGIN = 'lurq-app://localhost';
/** Where the page keeps a session outside secure storage (moved into secure storage on the next start). */
export const SESSION_STORAGE_KEY = 'brivane.auth.session.v2';

// The shell reports the process locale to the page; a bare "C" locale is no language tag, and the strict
// stand-in refuses it, so the shells these tests start run in an English locale as a desktop session would.
if (!process.env.LANG || /^(C|POSIX)([.@]|$)/.test(process.env.LANG)) process.env.LANG = 'en_US.UTF-8';
if (process.env.LC_ALL && /^(C|POSIX)([.@]|$)/.test(process.env.LC_ALL)) delete process.env.LC_ALL;

/** The app's own common query values, which the strict stand-in checks on every API call. */
const COMMON_QUERY = { cardCatalog: '5', channel: 'dev', version: '1.11.1', build: '10110110', api_region: 'global' };

interface Envelope<T> {
  code: number;
  message?: string;
  data: T;
}

/** The headers the app sends on sign-in paths, which the strict stand-in checks. */
const AGENT_HEADERS = { 'x-lurq-direct-ai': '1', 'x-lurq-agent-settings': '1' };

async function call<T>(base: string, method: string, path: string, body?: unknown, headers = {}): Promise<T> {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: { ...headers, ...(body === undefined ? {} : { 'content-type': 'application/json' }) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const envelope = (await response.json()) as Envelope<T>;
  if (!response.ok || envelope.code !== 0) {
    throw new Error(`${method} ${path}: HTTP ${response.status}, code ${envelope.code} ${envelope.message ?? ''}`);
  }
  return envelope.data;
}

/** One call on the running stand-in's control API; answers the envelope's data. */
export function control<T = unknown>(method: string, path: string, body?: unknown): Promise<T> {
  return call<T>(CONTROL_URL, method, path, body);
}

export interface StandIn {
  control<T = unknown>(method: string, path: string, body?: unknown): Promise<T>;
  api<T = unknown>(method: string, path: string, query?: Record<string, string>): Promise<T>;
  stop(): Promise<void>;
}

/**
 * Starts the stand-in on the app build's ports with a fresh data folder in strict mode; fails when they are taken.
 * `extraArgs` may prepare files in the data folder and answers further command-line arguments.
 */
export async function startStandIn(extraArgs?: (dataDir: string) => Promise<string[]>): Promise<StandIn> {
  if (!existsSync(devserverBinary)) throw new Error(`${devserverBinary} is missing; build the devserver first`);
  const alreadyUp = await fetch(`${CONTROL_URL}/routes`).then(
    () => true,
    () => false,
  );
  if (alreadyUp) throw new Error(`something already listens on ${CONTROL_URL}; stop it (scripts/run?) first`);
  const dataDir = await makeDataDir();
  const more = extraArgs ? await extraArgs(dataDir) : [];
  const child = spawn(
    devserverBinary,
    ['--port', API_PORT, '--control-port', CONTROL_PORT, '--data', `${dataDir}/devserver`, '--strict', ...more],
    { stdio: ['ignore', process.env.E2E_STANDIN_LOG ? 'inherit' : 'ignore', 'inherit'] },
  );
  const stop = async () => {
    if (child.exitCode === null) {
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await exited;
    }
    await removeDataDir(dataDir);
  };
  try {
    await waitUntil(async () => (await fetch(`${CONTROL_URL}/routes`)).ok, 'the stand-in', 15_000);
  } catch (error) {
    await stop();
    throw error;
  }
  return {
    control,
    api: (method, path, query = {}) =>
      call(API_URL, method, `${path}?${new URLSearchParams({ ...COMMON_QUERY, ...query })}`, undefined, AGENT_HEADERS),
    stop,
  };
}

export interface StoredSession {
  userNo: string;
  accessToken: string;
  refreshToken: string | null;
  spaces: unknown[];
}

interface LoginReply {
  status: string;
  accessToken?: string;
  refreshToken?: string | null;
  spaces?: unknown[];
}

function tokenSubject(token: string): string {
  const payload = JSON.parse(Buffer.from(token.split('.')[1] ?? '', 'base64url').toString('utf8')) as { sub?: unknown };
  if (typeof payload.sub !== 'string') throw new Error('access token without a subject');
  return payload.sub;
}

/** Signs in as a person would: asks for the e-mail code, reads it from the outbox, verifies it. */
export async function signInByEmail(standIn: StandIn, email: string): Promise<StoredSession> {
  await standIn.api('POST', '/api/auth/send-email-otp', { email });
  const [latest] = await standIn.control<Array<{ code: string }>>('GET', `/outbox?to=${encodeURIComponent(email)}`);
  if (!latest) throw new Error(`no code was sent to ${email}`);
  const reply = await standIn.api<LoginReply>('POST', '/api/auth/verify-email-otp', { email, otp: latest.code });
  if (reply.status !== 'LOGIN_COMPLETED' || !reply.accessToken) throw new Error(`sign-in ended in ${reply.status}`);
  return {
    userNo: tokenSubject(reply.accessToken),
    accessToken: reply.accessToken,
    refreshToken: reply.refreshToken ?? null,
    spaces: reply.spaces ?? [],
  };
}

/** The page's path once the app has rendered something into its root. */
export async function renderedPath(session: Session): Promise<string> {
  return waitUntil(
    () =>
      session.execute<string | null>("return document.getElementById('root')?.firstChild ? location.pathname : null"),
    'the app to render',
  );
}

/** Loads a page path afresh (the router starts from it), as a reload of that address would. */
export async function openPath(session: Session, path: string): Promise<void> {
  await session.navigate(`${PAGE_ORIGIN}${path}`);
  await waitUntil(() => session.execute<boolean>("return document.readyState === 'complete'"), 'the page to load');
}

/** Waits until the app stays on one path for a moment (the guard's redirects are done). */
export async function settledPath(session: Session, expected: string, timeoutMs = 20_000): Promise<string> {
  let since: number | null = null;
  return waitUntil(
    async () => {
      if ((await renderedPath(session)) !== expected) {
        since = null;
        return null;
      }
      since ??= Date.now();
      return Date.now() - since >= 1_000 ? expected : null;
    },
    `the app to land on ${expected}`,
    timeoutMs,
  );
}

/** Whether the page sees the shell's bridge (the shell hooks do nothing without it). */
export function hasShellBridge(session: Session): Promise<boolean> {
  return session.execute<boolean>("return typeof window.__LURQ__?.invoke === 'function'");
}

/**
 * Waits until the page's start is over (the root layout's interactive mark). A start still reading its storage
 * would pick up a session seeded now and refresh it; the next start would then present a refresh token that was
 * already used, and the stand-in ends the whole session.
 */
export async function startSettled(session: Session): Promise<void> {
  await waitUntil(
    () => session.execute<boolean>("return performance.getEntriesByName('app_interactive_ready').length > 0"),
    'the start to settle',
  );
}

/** Puts the session where the page looks for it and starts the app afresh on "/". */
export async function seedSession(session: Session, stored: StoredSession): Promise<void> {
  await startSettled(session);
  await session.execute('localStorage.setItem(arguments[0], arguments[1])', [
    SESSION_STORAGE_KEY,
    JSON.stringify(stored),
  ]);
  await openPath(session, '/');
}

export interface SignedInShell {
  shell: RunningShell;
  dataDir: string;
  stop(): Promise<void>;
}

/** A shell on a fresh profile, signed in as the e-mail's seed user and landed on `landing`. */
export async function startSignedInShell(
  standIn: StandIn,
  email: string,
  landing = '/',
  options: ShellOptions = {},
): Promise<SignedInShell> {
  const dataDir = await makeDataDir();
  const shell = await startShell(dataDir, [], options);
  try {
    await renderedPath(shell.session);
    await seedSession(shell.session, await signInByEmail(standIn, email));
    await settledPath(shell.session, landing);
  } catch (error) {
    await shell.stop();
    await removeDataDir(dataDir);
    throw error;
  }
  return {
    shell,
    dataDir,
    async stop() {
      await shell.stop();
      await removeDataDir(dataDir);
    },
  };
}

async function performActions(session: Session, actions: unknown[]): Promise<void> {
  const response = await fetch(`${session.url}/actions`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ actions }),
  });
  if (!response.ok) throw new Error(`actions failed: HTTP ${response.status} ${await response.text()}`);
  await fetch(`${session.url}/actions`, { method: 'DELETE' });
}

const KEYS = { Escape: '\uE00C', Enter: '\uE007', ArrowRight: '\uE014' } as const;

/** Presses and releases a key on the focused page, as the keyboard would. */
export function pressKey(session: Session, key: keyof typeof KEYS): Promise<void> {
  const value = KEYS[key];
  return performActions(session, [
    {
      type: 'key',
      id: 'keyboard',
      actions: [
        { type: 'keyDown', value },
        { type: 'keyUp', value },
      ],
    },
  ]);
}

/** A secondary-button click at a point of the page. */
export function rightClickAt(session: Session, x: number, y: number): Promise<void> {
  return performActions(session, [
    {
      type: 'pointer',
      id: 'mouse',
      parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', origin: 'viewport', x, y },
        { type: 'pointerDown', button: 2 },
        { type: 'pointerUp', button: 2 },
      ],
    },
  ]);
}

/** A left-button drag from one point of the page to another, in small steps as a hand would move. */
export function dragBetween(
  session: Session,
  from: { x: number; y: number },
  to: { x: number; y: number },
  steps = 8,
): Promise<void> {
  const moves = Array.from({ length: steps }, (_, i) => ({
    type: 'pointerMove',
    origin: 'viewport',
    duration: 16,
    x: Math.round(from.x + ((to.x - from.x) * (i + 1)) / steps),
    y: Math.round(from.y + ((to.y - from.y) * (i + 1)) / steps),
  }));
  return performActions(session, [
    {
      type: 'pointer',
      id: 'mouse',
      parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', origin: 'viewport', x: from.x, y: from.y },
        { type: 'pointerDown', button: 0 },
        ...moves,
        { type: 'pointerUp', button: 0 },
      ],
    },
  ]);
}

/** The visible text of the page (alerts and toasts included). */
export function pageText(session: Session): Promise<string> {
  return session.execute<string>('return document.body.innerText');
}

/** Resizes the shell's window as a person dragging its edge would. */
export async function resizeWindow(pid: number, width: number, height: number): Promise<void> {
  const run = promisify(execFile);
  const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--pid', String(pid), '--name', '^Lurq$']);
  const [window] = stdout.split(/\s+/).filter(Boolean);
  if (!window) throw new Error('no shell window');
  await run('xdotool', ['windowsize', window, String(width), String(height)]);
}
