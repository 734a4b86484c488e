// The message cache in the shell's web view: a page of 100 merged into a 10,000-message cache, and one incoming
// MESSAGE_ACCEPTED applied to it; median and p99 of each (goal: the event in at most 1 ms).
// Needs the shell built (build/shell/lurq), WebKitWebDriver and a display (xvfb-run -a dbus-run-session --).
// Usage: node bench/web/messaging-bench.mjs [--iterations N] [--shell PATH]
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { build } from 'vite';
import { freePort, waitFor, webdriver } from '../lib/webdriver.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const options = { iterations: 100, shell: path.join(root, 'build/shell/lurq') };
for (let i = 2; i < process.argv.length; i += 2) {
  const [flag, value] = [process.argv[i], process.argv[i + 1]];
  if (flag === '--iterations') options.iterations = Number(value);
  else if (flag === '--shell') options.shell = path.resolve(value);
  else throw new Error(`unknown option ${flag}`);
}
const GOAL_MS = 1;
const NAME = '__lurqMessagingBench';

const output = await build({
  configFile: false,
  logLevel: 'silent',
  root: import.meta.dirname,
  build: {
    write: false,
    minify: true,
    lib: {
      entry: path.join(import.meta.dirname, 'messaging-bench.page.ts'),
      formats: ['iife'],
      name: NAME,
      fileName: () => 'bench.js',
    },
  },
});
const bundle = (Array.isArray(output) ? output : [output])
  .flatMap((result) => result.output)
  .find((item) => item.type === 'chunk').code;

const profile = mkdtempSync(path.join(tmpdir(), 'lurq-messaging-bench-'));
const port = await freePort();
const driver = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: 'ignore' });
const base = `http://127.0.0.1:${port}`;
let session = null;
let pid = null;
try {
  await waitFor(async () => (await fetch(`${base}/status`)).ok, 'WebKitWebDriver', 10_000);
  const { sessionId } = await webdriver(base, 'POST', '/session', {
    capabilities: {
      alwaysMatch: {
        'webkitgtk:browserOptions': { binary: options.shell, args: ['--automation', '--data-dir', profile] },
      },
    },
  });
  session = `${base}/session/${sessionId}`;
  pid = await waitFor(() => Number(readFileSync(path.join(profile, 'lurq.lock'), 'utf8')), 'the shell pid');
  await waitFor(
    () =>
      webdriver(session, 'POST', '/execute/sync', { script: "return document.readyState === 'complete'", args: [] }),
    'the page',
  );
  await webdriver(session, 'POST', '/timeouts', { script: 300_000 });
  const script = `const done = arguments[arguments.length - 1];
    (0, eval)(arguments[0]);
    try { done({ ok: true, value: globalThis[${JSON.stringify(NAME)}].run(arguments[1]) }); }
    catch (error) { done({ ok: false, error: String(error && error.stack || error) }); }`;
  const answer = await webdriver(session, 'POST', '/execute/async', { script, args: [bundle, options.iterations] });
  if (!answer.ok) throw new Error(answer.error);
  const { page, event, streamMean, batch } = answer.value;
  const ms = (value) => `${value.toFixed(3)} ms`;
  console.log(
    `10,000 cached messages, ${options.iterations} samples each, a sample the mean of ${batch} runs (the page's clock has 1 ms steps)`,
  );
  console.log(`merge a page of 100:            median ${ms(page.median)}, p99 ${ms(page.p99)}, max ${ms(page.max)}`);
  console.log(`apply one MESSAGE_ACCEPTED:     median ${ms(event.median)}, p99 ${ms(event.p99)}, max ${ms(event.max)}`);
  console.log(`2,000 events in a row on the growing cache: mean ${ms(streamMean)} per event`);
  console.log(`goal: one incoming message in at most ${GOAL_MS} ms: ${event.p99 <= GOAL_MS ? 'met' : 'NOT met'} (p99)`);
} finally {
  if (session) await webdriver(session, 'DELETE', '').catch(() => undefined);
  driver.kill('SIGTERM');
  if (pid)
    await waitFor(
      () => {
        try {
          process.kill(pid, 0);
          return false;
        } catch {
          return true;
        }
      },
      'the shell to end',
      10_000,
    ).catch(() => process.kill(pid, 'SIGKILL'));
  rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
