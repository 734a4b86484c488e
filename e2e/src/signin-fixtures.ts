// What the sign-in tests add to the harness: the stand-in with its identity provider over HTTPS, the shell's
// test-build settings that point the desktop Google sign-in at it, and typing and clicking on the login screens.
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';
import { control, startStandIn, type StandIn } from './app-fixtures.ts';
import { repoRoot } from './harness.ts';
import { freePort, type Session, waitUntil } from './webdriver.ts';

const run = promisify(execFile);

/** The stand-in provider's registration (its defaults; the shell's test build reads them from the environment). */
const CLIENT_ID = 'lurq-desktop-test.apps.lurq.test';
const CLIENT_SECRET = 'lurq-desktop-test-secret';

export interface SignInStandIn extends StandIn {
  /** The environment that points a test-build shell's Google sign-in at the stand-in provider. */
  shellEnv: Record<string, string>;
}

/**
 * Starts the stand-in on the app build's ports in strict mode, with its identity provider on a free
 * HTTPS port under a throwaway test certificate authority.
 */
export async function startSignInStandIn(): Promise<SignInStandIn> {
  let caDir = '';
  let idpPort = 0;
  const standIn = await startStandIn(async (dataDir) => {
    caDir = path.join(dataDir, 'ca');
    await run('bash', [path.join(repoRoot, 'scripts', 'lib', 'test-ca.sh'), caDir]);
    idpPort = await freePort();
    return [
      ...['--idp-port', String(idpPort), '--idp-cert', path.join(caDir, 'server.pem')],
      ...['--idp-key', path.join(caDir, 'server.key'), '--quiet'],
    ];
  });
  const idp = `https://127.0.0.1:${idpPort}`;
  return {
    ...standIn,
    shellEnv: {
      LURQ_TEST_BROWSER: 'fetch',
      LURQ_TEST_AUTHORIZATION_ENDPOINT: `${idp}/o/oauth2/v2/auth`,
      LURQ_TEST_TOKEN_ENDPOINT: `${idp}/token`,
      LURQ_TEST_CA_FILE: path.join(caDir, 'ca.pem'),
      LURQ_TEST_GOOGLE_CLIENT_ID: CLIENT_ID,
      LURQ_TEST_GOOGLE_CLIENT_SECRET: CLIENT_SECRET,
    },
  };
}

/**
 * Sets environment variables for the shells started until the returned undo runs. WebKitWebDriver starts the
 * shell with its own environment, which it takes from this process.
 */
export function setShellEnv(env: Record<string, string>): () => void {
  const before = Object.fromEntries(Object.keys(env).map((key) => [key, process.env[key]]));
  Object.assign(process.env, env);
  return () => {
    for (const [key, value] of Object.entries(before)) {
      if (value === undefined) delete process.env[key];
      else process.env[key] = value;
    }
  };
}

/** The newest code the stand-in "delivered" to this address or phone ("+15550100002"). */
export async function latestCode(to: string): Promise<string> {
  return waitUntil(async () => {
    const [latest] = await control<Array<{ code: string }>>('GET', `/outbox?to=${encodeURIComponent(to)}`);
    return latest?.code;
  }, `a code for ${to}`);
}

/** How often the stand-in answered "METHOD path" since its start. */
export async function requestCount(key: string): Promise<number> {
  const counters = await control<Record<string, unknown>>('GET', '/counters');
  const requests = (counters.requests ?? counters) as Record<string, unknown>;
  const count = requests[key];
  return typeof count === 'number' ? count : 0;
}

/** Clicks the enabled button whose visible text is exactly `text`, once it is there. */
export async function clickButton(session: Session, text: string): Promise<void> {
  await waitUntil(
    () =>
      session.execute<boolean>(
        `const button = [...document.querySelectorAll('button')].find(
           (b) => b.textContent.trim() === arguments[0] && !b.disabled);
         if (!button) return false;
         button.click();
         return true;`,
        [text],
      ),
    `the button "${text}"`,
  );
}

/** Whether the button with exactly this text is there and enabled. */
export function buttonEnabled(session: Session, text: string): Promise<boolean> {
  return session.execute<boolean>(
    `return [...document.querySelectorAll('button')].some(
       (b) => b.textContent.trim() === arguments[0] && !b.disabled)`,
    [text],
  );
}

/** The WebDriver reference of the first element matching `selector`, or null. */
async function findElement(session: Session, selector: string): Promise<string | null> {
  const reference = await session.execute<Record<string, string> | null>(
    'return document.querySelector(arguments[0])',
    [selector],
  );
  return reference ? (Object.values(reference)[0] ?? null) : null;
}

/** Types into the input with this aria-label as the keyboard would (focus, then key by key). */
export async function typeInto(session: Session, label: string, text: string): Promise<void> {
  const element = await waitUntil(() => findElement(session, `input[aria-label="${label}"]`), `the field "${label}"`);
  const response = await fetch(`${session.url}/element/${element}/value`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ text }),
  });
  if (!response.ok) throw new Error(`typing into "${label}" failed: HTTP ${response.status} ${await response.text()}`);
}

export function inputValue(session: Session, label: string): Promise<string | null> {
  return session.execute<string | null>(
    'return document.querySelector(`input[aria-label="${arguments[0]}"]`)?.value ?? null',
    [label],
  );
}

/** Waits until the page shows `text` somewhere. */
export async function waitForText(session: Session, text: string, timeoutMs = 20_000): Promise<void> {
  await waitUntil(
    () => session.execute<boolean>('return document.body.innerText.includes(arguments[0])', [text]),
    `the text "${text}"`,
    timeoutMs,
  );
}

/**
 * Moves the single-page app to another path without a reload, as an in-app link would. The screens are told apart
 * by the key of their history entry, so the new entry carries a key of its own as the router's own entries do; a
 * bare entry (no state) reads as the one the page started on, and the screen that was there would stay mounted.
 */
export async function leaveScreen(session: Session, to: string): Promise<void> {
  await session.execute(
    `const key = Math.random().toString(36).slice(2, 10);
     history.pushState({ usr: null, key, idx: (history.state?.idx ?? 0) + 1 }, '', arguments[0]);
     window.dispatchEvent(new PopStateEvent('popstate', { state: history.state }));`,
    [to],
  );
}
