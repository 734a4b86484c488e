import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { API_URL, hasShellBridge, pageText, renderedPath, startStandIn, type StandIn } from '../src/app-fixtures.ts';
import { makeDataDir, removeDataDir, startShell, type RunningShell } from '../src/harness.ts';
import { waitUntil } from '../src/webdriver.ts';

const FEED_PATH = '/downloads/latest.json';
const CHECK_DELAY_MS = 8_000;
const ALERT_TITLE = /Update available: (\S+)/;

// The test build of the shell reads its update feed and key from these instead of the release settings.
const UPDATER_ENV = { endpoint: 'LURQ_TEST_UPDATER_ENDPOINT', publicKey: 'LURQ_TEST_UPDATER_PUBKEY' } as const;

describe('the update check after start', () => {
  let standIn: StandIn;
  let shell: RunningShell | undefined;
  let dataDir: string | undefined;
  const saved = { ...process.env };

  const feedRequests = async () => {
    const counters = await standIn.control<{ requests?: Record<string, number> }>('GET', '/counters');
    return counters.requests?.[`GET ${FEED_PATH}`] ?? 0;
  };

  beforeAll(async () => {
    standIn = await startStandIn();
    const feed = await standIn.control<{ publicKey: string }>('GET', '/feed');
    process.env[UPDATER_ENV.endpoint] = `${API_URL}${FEED_PATH}`;
    process.env[UPDATER_ENV.publicKey] = feed.publicKey;
  });

  afterEach(async () => {
    await shell?.stop();
    if (dataDir) await removeDataDir(dataDir);
    shell = undefined;
    dataDir = undefined;
  });

  afterAll(async () => {
    process.env = saved;
    await standIn?.stop();
  });

  it.for([
    ['1.12.0', '1.12.0'],
    ['1.11.1', null],
  ] as const)('with %s on offer the alert shows %s, once, no sooner than 8 s after start', async (row, context) => {
    const [version, expected] = row;
    await standIn.control('POST', '/feed', { version });
    await standIn.control('DELETE', '/counters');
    dataDir = await makeDataDir();
    shell = await startShell(dataDir);
    const { session } = shell;
    await renderedPath(session);
    if (!(await hasShellBridge(session))) context.skip('this shell build gives the page no bridge');
    // Note when the title first shows, in the page's own clock (milliseconds since it started loading).
    await session.execute(`
      window.__e2eAlertAt = null;
      const seen = () => /Update available:/.test(document.body.innerText);
      const note = () => { if (window.__e2eAlertAt === null && seen()) window.__e2eAlertAt = performance.now(); };
      const observer = new MutationObserver(note);
      observer.observe(document.body, { childList: true, subtree: true, characterData: true });`);
    await waitUntil(async () => (await feedRequests()) > 0, 'the update check', 20_000).catch(() => undefined);
    if ((await feedRequests()) === 0) {
      const answer = await session.executeAsync<string>(
        `const done = arguments[arguments.length - 1];
         window.__LURQ__.invoke('updater:check')
           .then(() => done('answered'), (error) => done(String(error?.message ?? error)));`,
      );
      if (answer.includes('command_not_found')) context.skip('this shell build has no updater facility');
      throw new Error(`the shell never asked ${UPDATER_ENV.endpoint} for the feed (updater:check: ${answer})`);
    }
    await new Promise((resolve) => setTimeout(resolve, 2_000));
    const shown = ALERT_TITLE.exec(await pageText(session))?.[1] ?? null;
    expect(shown).toBe(expected);
    if (expected) {
      expect(await session.execute<number>('return window.__e2eAlertAt')).toBeGreaterThanOrEqual(CHECK_DELAY_MS);
      await session.execute(
        "[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Later').click()",
      );
      await waitUntil(async () => !ALERT_TITLE.test(await pageText(session)), 'the alert to close');
    }
    // No second check and no second alert in this page load.
    await new Promise((resolve) => setTimeout(resolve, CHECK_DELAY_MS + 2_000));
    expect(ALERT_TITLE.test(await pageText(session))).toBe(false);
    expect(await feedRequests()).toBe(1);
  });
});
