// Cold start to interactive of a signed-in user beside the WebKitGTK floor, run alternately in one go; for each
// shell also the median time of its start's steps (page navigation, entry script ready, session restored, token
// refreshed, first screen drawn, its first frame painted), so that a change can be seen where it lands.
// Shell: process start to the later of the page's "app_interactive_ready" performance mark (set when the app's
// shell first draws as ready) and its "app_first_screen" mark (the messages tab's own screen drawn), read through
// WebKitWebDriver. The first frame's paint ("app_first_paint") is printed as a step but not counted, as the floor's
// load-finished does not wait for a paint either. Floor: process start to its empty page's load-finished.
// Stack floor: the same program serving stack-floor.page.tsx (React, its router, zod and zustand drawing 12 rows),
// process start to that page's rows committed: what the app's own stack costs on this platform before any of the
// app's work.
// Needs the stand-in and the shell built, WebKitWebDriver, and a display (xvfb-run -a dbus-run-session --).
// Usage: node bench/startup/interactive-bench.mjs [--runs N] [--shell PATH] [--compare PATH] [--floor PATH]
//        [--devserver PATH] [--js-profile DIR]
// --compare measures a second shell build (an earlier one, say) in the same runs, each on a profile of its own.
// --js-profile DIR has the page's script engine sample its main thread during each measured start and writes one
// file per start into DIR, for js-profile-report.mjs (sampling slows the start: its times are not the figures).
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import react from '@vitejs/plugin-react';
import { build } from 'vite';
import { freePort, stopChild, waitFor, webdriver } from '../lib/webdriver.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const options = {
  runs: 5,
  shell: path.join(root, 'build/shell/lurq'),
  floor: path.join(root, 'build/bench/startup/webkit_floor'),
  devserver: path.join(root, 'build/devserver/lurq-devserver'),
  compare: null,
  jsProfile: null,
};
for (let i = 2; i < process.argv.length; i += 2) {
  const [flag, value] = [process.argv[i], process.argv[i + 1]];
  if (flag === '--runs') options.runs = Number(value);
  else if (flag === '--js-profile') options.jsProfile = path.resolve(value);
  else if (['--shell', '--floor', '--devserver', '--compare'].includes(flag))
    options[flag.slice(2)] = path.resolve(value);
  else throw new Error(`unknown option ${flag}`);
}

const TARGET_RATIO = 1.3;
/** A profile signed in as the seed user 100001, prepared by `binary`. */
async function prepareProfile(binary, profile) {
  const answer = await fetch(`${CONTROL}/session`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ userNo: '100001' }),
  });
  const login = (await answer.json()).data;
  const userNo = JSON.parse(Buffer.from(login.accessToken.split('.')[1], 'base64url').toString()).sub;
  const { accessToken, refreshToken = null, spaces = [] } = login;
  const stored = { userNo, accessToken, refreshToken, spaces };
  const prepare = await startShell(binary, profile);
  try {
    // The first, signed-out start must be over before the session is seeded: a start still reading its storage
    // would pick the seeded session up and refresh it, and the reload below would then present a refresh token
    // that was already used, which ends the session.
    await waitFor(() => prepare.run(readMark, [MARK]), 'the first start to settle');
    await prepare.run('localStorage.setItem(arguments[0], arguments[1])', [SESSION_KEY, JSON.stringify(stored)]);
    await prepare.navigate('lurq-app://localhost/');
    const signedIn = (mark) => mark?.auth === 'authed' && mark.path === '/';
    await waitFor(() => prepare.run(readMark, [MARK]).then(signedIn), 'a signed-in start');
  } finally {
    await prepare.stop();
  }
}

// The stand-in on the ports the app build points at (VITE_LURQ_API_URL; 8787 by default).
const API_PORT = process.env.LURQ_STANDIN_PORT ?? '8787';
const CONTROL_PORT = process.env.LURQ_STANDIN_CONTROL_PORT ?? '8788';
const CONTROL = `http://127.0.0.1:${CONTROL_PORT}`;
const MARK = 'app_interactive_ready';
const SESSION_KEY = 'brivane.auth.session.v2';

// Wall-clock time a process started, from the kernel's record (clock-tick resolution). The kernel counts it from
// boot; /proc/stat's btime is whole seconds, which would add up to a second to every duration (the same for shell
// and floor, so it pulls the ratio toward 1). The boot instant comes from /proc/uptime read beside the wall clock.
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());
const bootMs = (() => {
  const samples = Array.from({ length: 9 }, () => {
    const uptimeSeconds = Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
    return Date.now() - uptimeSeconds * 1000;
  });
  return samples.sort((a, b) => a - b)[4];
})();
function processStartMs(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const startTicks = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]);
  return bootMs + (startTicks * 1000) / ticksPerSecond;
}

/**
 * Starts a shell build on the profile through WebKitWebDriver (whose environment the shell and its web processes
 * inherit); returns its pid and a page-script runner.
 */
async function startShell(binary, profile, env = process.env) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: 'ignore', env });
  const base = `http://127.0.0.1:${port}`;
  await waitFor(async () => (await fetch(`${base}/status`)).ok, 'WebKitWebDriver', 10_000);
  const { sessionId } = await webdriver(base, 'POST', '/session', {
    capabilities: {
      alwaysMatch: {
        'webkitgtk:browserOptions': { binary, args: ['--automation', '--data-dir', profile] },
      },
    },
  });
  const session = `${base}/session/${sessionId}`;
  const pid = await waitFor(() => Number(readFileSync(path.join(profile, 'lurq.lock'), 'utf8')), 'the shell pid');
  return {
    pid,
    run: (script, args = []) => webdriver(session, 'POST', '/execute/sync', { script, args }),
    navigate: (url) => webdriver(session, 'POST', '/url', { url }),
    async stop() {
      await webdriver(session, 'DELETE', '').catch(() => undefined);
      await stopChild(driver);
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
    },
  };
}

const readMark = `const mark = performance.getEntriesByName(arguments[0])[0];
  if (!mark) return null;
  const steps = {};
  for (const name of arguments[1] ?? []) {
    const step = performance.getEntriesByName(name)[0];
    if (step) steps[name] = performance.timeOrigin + step.startTime;
  }
  return { at: performance.timeOrigin + mark.startTime, auth: mark.detail?.auth_status ?? null, path: location.pathname,
    pageStart: performance.timeOrigin, steps };`;

// Where a start spends its time: the page's own marks of its steps, in the order they happen.
const BOOT_STEPS = [
  'app_script_ready',
  'app_session_restored',
  'app_token_refreshed',
  'app_first_screen',
  'app_first_paint',
];

// The script engine's sampling profiler, on from the page's first script, and its dump function on the page; a dump
// goes to a new file in the temporary folder, so each profiled start gets a folder of its own.
function profilingEnv(tmp) {
  return { ...process.env, JSC_useSamplingProfiler: '1', JSC_exposeProfilersOnGlobalObject: '1', TMPDIR: tmp };
}

/** The samples the page's engine took so far, or null when it offers no profiler. */
async function takeSamples(shell, tmp) {
  const dumped = await shell.run(`if (typeof globalThis.__dumpAndClearSamplingProfilerSamples !== 'function')
    return false;
  globalThis.__dumpAndClearSamplingProfilerSamples();
  return true;`);
  if (!dumped) return null;
  for (const name of readdirSync(tmp)) {
    try {
      const data = JSON.parse(readFileSync(path.join(tmp, name), 'utf8'));
      if (Array.isArray(data.traces)) return data;
    } catch {
      // another file of the start
    }
  }
  return null;
}

async function measureShell(binary, profile, profileTo = null) {
  const tmp = profileTo && mkdtempSync(path.join(work, 'samples-'));
  const shell = await startShell(binary, profile, tmp ? profilingEnv(tmp) : process.env);
  try {
    // The mark carries its own time, so it need not be seen at once; asking often would take the page's main
    // thread away from the start being measured.
    let mark = await waitFor(() => shell.run(readMark, [MARK, BOOT_STEPS]), `the ${MARK} mark`, 60_000, 250);
    // The first screen and its paint come with the mark or soon after; a build that does not note them (an older
    // one) is given 3 s.
    const drawn = (read) =>
      read?.steps.app_first_screen !== undefined && read.steps.app_first_paint !== undefined ? read : null;
    mark =
      drawn(mark) ??
      (await waitFor(() => shell.run(readMark, [MARK, BOOT_STEPS]).then(drawn), '', 3_000, 250).catch(() => mark));
    if (mark.auth !== 'authed' || mark.path !== '/') throw new Error(`the shell started ${mark.auth} on ${mark.path}`);
    const started = processStartMs(shell.pid);
    const steps = { page_navigation: mark.pageStart - started };
    for (const name of BOOT_STEPS) steps[name] = (mark.steps[name] ?? NaN) - started;
    if (profileTo) {
      const samples = await takeSamples(shell, tmp);
      if (!samples) throw new Error('the page offers no sampling profiler');
      // The samples carry the monotonic clock in seconds, which on a machine that never slept counts from boot as
      // bootMs does; the marks become milliseconds after the page's navigation.
      const marks = { [MARK]: mark.at - mark.pageStart };
      for (const name of BOOT_STEPS) marks[name] = (mark.steps[name] ?? NaN) - mark.pageStart;
      writeFileSync(profileTo, JSON.stringify({ binary, pageStartMs: mark.pageStart, bootMs, marks, samples }));
    }
    // A start is interactive once the app's shell is ready and its first screen drawn, whichever comes last.
    const interactive = Math.max(mark.at, mark.steps.app_first_screen ?? mark.at);
    return { total: interactive - started, steps };
  } finally {
    await shell.stop();
  }
}

/** The floor's start on `dir`: to its empty page's load-finished, or with `pageDir` to that page's "ready". */
function measureFloor(dir, pageDir = null) {
  return new Promise((resolve, reject) => {
    const child = spawn(options.floor, pageDir ? [dir, pageDir] : [dir], { stdio: ['ignore', 'pipe', 'ignore'] });
    const started = processStartMs(child.pid);
    const awaited = pageDir ? 'ready' : 'loaded';
    const timer = setTimeout(() => done(new Error(`the floor did not print "${awaited}" within 60 s`)), 60_000);
    const done = (error, value) => {
      clearTimeout(timer);
      child.kill('SIGKILL');
      if (error) reject(error);
      else resolve(value);
    };
    let printed = '';
    child.stdout.on('data', (chunk) => {
      printed += chunk.toString();
      if (printed.split('\n').includes(awaited)) done(null, Date.now() - started);
    });
    child.once('error', done);
  });
}

/** Builds the stack floor's page into `dir`: its script as one module, and the page that loads it. */
async function buildStackPage(dir) {
  await build({
    configFile: false,
    logLevel: 'silent',
    root: import.meta.dirname,
    plugins: [react()],
    // a library build leaves this to its user; React reads it to pick its production build
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    build: {
      outDir: dir,
      emptyOutDir: true,
      minify: true,
      lib: {
        entry: path.join(import.meta.dirname, 'stack-floor.page.tsx'),
        formats: ['es'],
        fileName: () => 'page.js',
      },
    },
  });
  writeFileSync(
    path.join(dir, 'index.html'),
    '<!doctype html><html lang="en"><head><meta charset="UTF-8" /><title>stack</title>' +
      '<script type="module" src="/page.js"></script></head><body><div id="root"></div></body></html>',
  );
}

// The stand-in on the ports the app build points at, with a signed-in seed user in a prepared profile.
const work = mkdtempSync(path.join(tmpdir(), 'lurq-interactive-'));
const devserver = spawn(
  options.devserver,
  ['--port', API_PORT, '--control-port', CONTROL_PORT, '--data', path.join(work, 'devserver'), '--quiet'],
  { stdio: 'ignore' },
);
try {
  await waitFor(
    async () => (await fetch(`${CONTROL}/routes`)).ok,
    `the stand-in on ${API_PORT}/${CONTROL_PORT}`,
    15_000,
  );
  // Each shell build gets a profile of its own, signed in as the seed user.
  const shells = [{ name: 'shell', binary: options.shell }];
  if (options.compare) shells.push({ name: 'compare', binary: options.compare });
  for (const shell of shells) {
    shell.profile = path.join(work, `profile-${shell.name}`);
    await prepareProfile(shell.binary, shell.profile);
  }

  if (options.jsProfile) mkdirSync(options.jsProfile, { recursive: true });
  const stackPage = path.join(work, 'stack-page');
  await buildStackPage(stackPage);
  const results = { floor: [], stack: [] };
  for (const shell of shells) results[shell.name] = [];
  for (let run = 0; run < options.runs; ++run) {
    const floorDir = mkdtempSync(path.join(work, 'floor-'));
    // Each floor run starts on an empty folder; they go with the work folder at the end, because the floor's web
    // processes outlive it for a moment and may still write there.
    results.floor.push(await measureFloor(floorDir));
    results.stack.push(await measureFloor(mkdtempSync(path.join(work, 'floor-')), stackPage));
    const line = [
      `run ${run + 1}: floor ${results.floor.at(-1).toFixed(0)} ms`,
      `stack floor ${results.stack.at(-1).toFixed(0)} ms`,
    ];
    for (const shell of shells) {
      const profileTo = options.jsProfile && path.join(options.jsProfile, `${shell.name}-${run + 1}.json`);
      const measured = await measureShell(shell.binary, shell.profile, profileTo);
      results[shell.name].push(measured.total);
      (shell.steps ??= []).push(measured.steps);
      line.push(`${shell.name} to interactive ${measured.total.toFixed(0)} ms`);
    }
    console.log(line.join(', '));
  }
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const floor = median(results.floor);
  console.log(`\nstart to interactive (median of ${options.runs}): floor ${floor.toFixed(0)} ms`);
  // The machine's speed drifts over a run of several minutes, the floor's with it; each run's own ratio, its starts
  // taken back to back, is the steadier figure beside the ratio of the medians.
  const perRun = (values) => median(values.map((value, run) => value / results.floor[run])).toFixed(2);
  console.log(
    `stack floor (React, router, zod, zustand; 12 rows): ${median(results.stack).toFixed(0)} ms, ` +
      `ratio ${(median(results.stack) / floor).toFixed(2)} (median of the runs' own ratios ${perRun(results.stack)})`,
  );
  for (const shell of shells) {
    const ratio = median(results[shell.name]) / floor;
    const verdict = ratio <= TARGET_RATIO ? 'met' : 'NOT met';
    console.log(
      `${shell.name} (${shell.binary}): ${median(results[shell.name]).toFixed(0)} ms, ratio ${ratio.toFixed(2)} ` +
        `(target <= ${TARGET_RATIO}: ${verdict}; median of the runs' own ratios ${perRun(results[shell.name])})`,
    );
    // each step's median time after the process started
    const names = Object.keys(shell.steps[0]);
    // a step a build does not mark shows as "-"
    const stepLine = names.map((name) => {
      const values = shell.steps.map((s) => s[name]).filter(Number.isFinite);
      return `${name} ${values.length ? median(values).toFixed(0) : '-'}`;
    });
    console.log(
      `  steps (ms after the process started): ${stepLine.join(', ')}, interactive ${median(results[shell.name]).toFixed(0)}`,
    );
  }
  if (options.compare) {
    // Whether the two builds differ by more than this machine's noise: the starts of one run are paired, and the
    // standard error says how far the mean of their differences may stray from the true difference.
    const differences = results.shell.map((total, run) => total - results.compare[run]);
    const mean = differences.reduce((sum, value) => sum + value, 0) / differences.length;
    const variance = differences.reduce((sum, value) => sum + (value - mean) ** 2, 0) / (differences.length - 1 || 1);
    console.log(
      `shell - compare, paired by run: median ${median(differences).toFixed(0)} ms, ` +
        `mean ${mean.toFixed(1)} ms, standard error ${Math.sqrt(variance / differences.length).toFixed(1)} ms`,
    );
  }
} finally {
  await stopChild(devserver);
  rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
