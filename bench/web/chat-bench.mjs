// The chat screen in the real shell over a long history: wheel scrolling through 10,000 cached text messages (frames
// per second and the longest frame), a pushed message until its bubble is painted (median, p99), opening the
// chat until its first rows are painted, and the memory of the shell with the chat open beside the bare
// WebKitGTK floor (build/bench/startup/webkit_floor, when built).
// Needs the stand-in and the shell built, WebKitWebDriver, xdotool and a display (xvfb-run -a dbus-run-session --).
// Usage: node bench/web/chat-bench.mjs [--pushes N] [--opens N] [--history N (10000)] [--shell PATH] [--floor PATH]
//        [--devserver PATH]
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { freePort, sleep, stopChild, waitFor, webdriver } from '../lib/webdriver.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const options = {
  pushes: 50,
  opens: 5,
  history: 10_000,
  shell: path.join(root, 'build/shell/lurq'),
  floor: path.join(root, 'build/bench/startup/webkit_floor'),
  devserver: path.join(root, 'build/devserver/lurq-devserver'),
};
for (let i = 2; i < process.argv.length; i += 2) {
  const [flag, value] = [process.argv[i], process.argv[i + 1]];
  if (flag === '--pushes') options.pushes = Number(value);
  else if (flag === '--opens') options.opens = Number(value);
  else if (flag === '--history') options.history = Number(value);
  else if (['--shell', '--floor', '--devserver'].includes(flag)) options[flag.slice(2)] = path.resolve(value);
  else throw new Error(`unknown option ${flag}`);
}

// The stand-in on the ports the app build points at (VITE_LURQ_API_URL; 8787 by default).
const API_PORT = process.env.LURQ_STANDIN_PORT ?? '8787';
const CONTROL_PORT = process.env.LURQ_STANDIN_CONTROL_PORT ?? '8788';
const CONTROL = `http://127.0.0.1:${CONTROL_PORT}`;
const SESSION_KEY = 'brivane.auth.session.v2';
const CONVERSATION = 'conv-group-1002';
const CHAT = `lurq-app://localhost/chat/group/${CONVERSATION}`;
const HISTORY = options.history;

async function control(method, route, body) {
  const answer = await fetch(`${CONTROL}${route}`, {
    method,
    headers: body === undefined ? undefined : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const envelope = await answer.json();
  if (!answer.ok || envelope.code !== 0) throw new Error(`${method} ${route}: ${JSON.stringify(envelope)}`);
  return envelope.data;
}

const percentile = (values, p) =>
  [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

/** Resident memory (kB, proportional share) of a process and every process below it; `byName` gets each one's share. */
function treeMemoryKb(pid, byName = null) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(entry)]);
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  const walk = (id) => {
    try {
      const kb = Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${id}/smaps_rollup`, 'utf8'))[1]);
      total += kb;
      if (byName) {
        const name = readFileSync(`/proc/${id}/comm`, 'utf8').trim();
        byName.set(name, (byName.get(name) ?? 0) + kb);
      }
    } catch {
      // gone meanwhile
    }
    for (const child of children.get(id) ?? []) walk(child);
  };
  walk(pid);
  return total;
}

async function floorMemoryKb(dir) {
  const child = spawn(options.floor, [dir], { stdio: ['ignore', 'pipe', 'ignore'] });
  try {
    await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('the floor did not load')), 60_000);
      child.stdout.on('data', (chunk) => chunk.toString().includes('loaded') && (clearTimeout(timer), resolve()));
    });
    await sleep(1500);
    return treeMemoryKb(child.pid);
  } finally {
    child.kill('SIGKILL');
  }
}

const work = mkdtempSync(path.join(tmpdir(), 'lurq-chat-bench-'));
const devserver = spawn(
  options.devserver,
  ['--port', API_PORT, '--control-port', CONTROL_PORT, '--data', path.join(work, 'devserver'), '--quiet'],
  { stdio: 'ignore' },
);
const port = await freePort();
const driver = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: 'ignore' });
const base = `http://127.0.0.1:${port}`;
let session = null;
try {
  await waitFor(async () => (await fetch(`${CONTROL}/routes`)).ok, `the stand-in on ${API_PORT}/${CONTROL_PORT}`);
  await control('POST', '/im/agent', { spaceNo: '1002', mode: 'off' });
  // a long history of texts from another member
  await control('POST', '/im/bulk-insert', {
    conversationId: CONVERSATION,
    count: HISTORY,
    sender: '100002',
    stepMs: 1000,
  });
  const login = await control('POST', '/session', { userNo: '100001' });
  const userNo = JSON.parse(Buffer.from(login.accessToken.split('.')[1], 'base64url').toString()).sub;
  const stored = {
    userNo,
    accessToken: login.accessToken,
    refreshToken: login.refreshToken ?? null,
    spaces: login.spaces ?? [],
  };

  await waitFor(async () => (await fetch(`${base}/status`)).ok, 'WebKitWebDriver', 10_000);
  const profile = path.join(work, 'profile');
  const { sessionId } = await webdriver(base, 'POST', '/session', {
    capabilities: {
      alwaysMatch: {
        'webkitgtk:browserOptions': { binary: options.shell, args: ['--automation', '--data-dir', profile] },
      },
    },
  });
  session = `${base}/session/${sessionId}`;
  const run = (script, args = []) => webdriver(session, 'POST', '/execute/sync', { script, args });
  const runAsync = (script, args = []) => webdriver(session, 'POST', '/execute/async', { script, args });
  const pid = await waitFor(() => Number(readFileSync(path.join(profile, 'lurq.lock'), 'utf8')), 'the shell pid');
  // the first start settles (finding no session) before one is put where the page looks for it
  await waitFor(() => run("return performance.getEntriesByName('app_interactive_ready').length > 0"), 'the first page');
  await run('localStorage.setItem(arguments[0], arguments[1])', [SESSION_KEY, JSON.stringify(stored)]);
  await webdriver(session, 'POST', '/url', { url: 'lurq-app://localhost/' });
  // signed in once the first screen is ready (the session has moved into the shell's secure storage then)
  await waitFor(
    () =>
      run(`const mark = performance.getEntriesByName('app_interactive_ready')[0];
        return mark?.detail?.auth_status === 'authed' && location.pathname === '/'`),
    'a signed-in start',
  ).catch(async (error) => {
    console.error(
      await run(
        `return location.pathname + ' ' + JSON.stringify(performance.getEntriesByName('app_interactive_ready')[0]?.detail ?? null)`,
      ),
    );
    throw error;
  });
  await sleep(1000);

  // open the chat: from the navigation's start to the first message rows painted
  await webdriver(session, 'POST', '/url', { url: CHAT });
  const openMs = await waitFor(
    () =>
      runAsync(`const done = arguments[0];
        if (!document.querySelector('[data-testid="chat-message-row"]')) return done(null);
        requestAnimationFrame(() => done(performance.now()));`),
    'the first rows',
  ).catch(async (error) => {
    console.error(await run('return location.pathname + " | " + document.body.innerText.slice(0, 300)'));
    throw error;
  });

  console.log(`open chat (navigation start to first rows painted): ${openMs.toFixed(0)} ms`);

  // the whole history into the cache: hold the list at its oldest edge until nothing older is left
  const minSeq = `return Math.min(...[...document.querySelectorAll('[data-testid="chat-message-row"][data-seq]')].map((r) => Number(r.dataset.seq)))`;
  await waitFor(
    async () => {
      await run(`document.querySelector('[data-testid="chat-message-list"]').scrollTop = 0`);
      await sleep(100);
      return (await run(minSeq)) <= 2;
    },
    'the whole history',
    600_000,
  );

  // wheel scrolling over the list with the X server's wheel buttons, frames timed in the page
  async function wheelFrames(selector) {
    const box = await run(
      `const b = document.querySelector(arguments[0]).getBoundingClientRect();
      return { x: Math.round(b.left + b.width / 2 + window.screenX), y: Math.round(b.top + b.height / 2 + window.screenY) };`,
      [selector],
    );
    await run(`window.__frames = []; window.__framing = true;
      const tick = (t) => { window.__frames.push(t); if (window.__framing) requestAnimationFrame(tick); };
      requestAnimationFrame(tick);`);
    execFileSync('xdotool', ['mousemove', String(box.x), String(box.y)]);
    for (const button of ['5', '4']) execFileSync('xdotool', ['click', '--repeat', '300', '--delay', '16', button]);
    const frames = await run('window.__framing = false; return window.__frames');
    const gaps = frames.slice(1).map((t, i) => t - frames[i]);
    return { gaps, fps: (gaps.length * 1000) / (frames.at(-1) - frames[0]) };
  }
  const { gaps, fps } = await wheelFrames('[data-testid="chat-message-list"]');

  // pushes: the stand-in's send until the bubble with that text is in the page and painted
  await waitFor(async () => {
    const fromEnd = await run(`const list = document.querySelector('[data-testid="chat-message-list"]');
      list.scrollTop = list.scrollHeight;
      return list.scrollHeight - list.clientHeight - list.scrollTop;`);
    await sleep(200);
    return fromEnd < 2;
  }, 'the newest edge');
  await sleep(500);
  const pushMs = [];
  const frameMs = [];
  // the moment the page's socket hands over the frame that carries the text: the first read of its data
  await run(`const data = Object.getOwnPropertyDescriptor(MessageEvent.prototype, 'data').get;
    Object.defineProperty(MessageEvent.prototype, 'data', { configurable: true, get() {
      const value = data.call(this);
      if (window.__received === null && window.__marker && typeof value === 'string' && value.includes(window.__marker))
        window.__received = performance.now();
      return value;
    } });`);
  for (let n = 0; n < options.pushes; n += 1) {
    const text = `bench push ${n}`;
    await run(
      `window.__received = null; window.__marker = arguments[0];
      window.__painted = new Promise((resolve) => {
      const seen = () => [...document.querySelectorAll('[data-testid="chat-text-bubble"]')].some((b) => b.textContent === arguments[0]);
      const observer = new MutationObserver(() => { if (seen()) { observer.disconnect(); requestAnimationFrame(() => resolve(performance.timeOrigin + performance.now())); } });
      observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    });`,
      [text],
    );
    const sent = Date.now();
    await control('POST', '/im/send', { userNo: '100002', conversationId: CONVERSATION, text });
    const painted = await runAsync('window.__painted.then(arguments[0])').catch(async (error) => {
      console.error(
        await run(`const l = document.querySelector('[data-testid="chat-message-list"]');
          return [l.scrollHeight - l.clientHeight - l.scrollTop, [...l.querySelectorAll('[data-testid="chat-text-bubble"]')].slice(-3).map((b) => b.textContent)]`),
      );
      throw error;
    });
    pushMs.push(painted - sent);
    const received = await run('return window.__received === null ? null : performance.timeOrigin + window.__received');
    if (received !== null) frameMs.push(painted - received);
  }

  // opening the chat again from the list (warm): from the row's click to the first rows painted, after another
  // island's chat was shown in between
  const warmMs = [];
  const other = await run(
    `const row = [...document.querySelectorAll('[data-row-kind][data-conversation-id]')]
    .find((r) => r.dataset.conversationId !== arguments[0]);
    return row ? row.dataset.conversationId : null;`,
    [CONVERSATION],
  );
  if (other) {
    const openFromList = (id) =>
      runAsync(
        `const [id, done] = arguments;
        const row = document.querySelector('[data-row-kind][data-conversation-id="' + id + '"]');
        const rows = () => document.querySelector('[data-testid="chat-screen"][data-conversation-id="' + id + '"] [data-testid="chat-message-row"]');
        const start = performance.now();
        const observer = new MutationObserver(() => {
          if (!rows()) return;
          observer.disconnect();
          requestAnimationFrame(() => done(performance.now() - start));
        });
        observer.observe(document.body, { childList: true, subtree: true });
        row.click();
        setTimeout(() => { observer.disconnect(); done(null); }, 20000);`,
        [id],
      );
    for (let n = 0; n < options.opens; n += 1) {
      await openFromList(other);
      await sleep(500);
      const ms = await openFromList(CONVERSATION);
      if (ms !== null) warmMs.push(ms);
      await sleep(500);
    }
  }

  // memory before the reference below adds its own 10,000 rows to the page
  await sleep(1500);
  const shellParts = new Map();
  const shellKb = treeMemoryKb(pid, shellParts);

  // what bounds the wheel: the same shell and display scrolling 10,000 plain text rows with no script at all
  await run(`const floor = document.createElement('div');
    floor.id = 'bench-floor';
    floor.style.cssText = 'position:fixed;inset:0;overflow-y:auto;background:#fff;z-index:99999';
    floor.innerHTML = Array.from({ length: 10000 }, (_, i) => '<div style="padding:8px 12px;font:14px sans-serif">row ' + i + ' lorem ipsum dolor sit amet</div>').join('');
    document.body.append(floor);`);
  await sleep(500);
  const floorFrames = await wheelFrames('#bench-floor');
  await run(`document.getElementById('bench-floor').remove()`);

  const floorKb = existsSync(options.floor) ? await floorMemoryKb(mkdtempSync(path.join(work, 'floor-'))) : null;

  console.log(
    `wheel scroll over ${HISTORY} cached messages: ${fps.toFixed(1)} fps, longest frame ${Math.max(...gaps).toFixed(1)} ms, p99 frame ${percentile(gaps, 0.99).toFixed(1)} ms`,
  );
  console.log(
    `  same shell, 10,000 plain rows without script: ${floorFrames.fps.toFixed(1)} fps, longest frame ${Math.max(...floorFrames.gaps).toFixed(1)} ms`,
  );
  console.log(
    `pushed message to bubble painted (${pushMs.length}): from the stand-in's send median ${percentile(pushMs, 0.5).toFixed(1)} ms, p99 ${percentile(pushMs, 0.99).toFixed(1)} ms` +
      (frameMs.length
        ? `; from the socket frame's receipt median ${percentile(frameMs, 0.5).toFixed(1)} ms, p99 ${percentile(frameMs, 0.99).toFixed(1)} ms`
        : ''),
  );
  if (warmMs.length)
    console.log(
      `open chat again from the list (warm, ${warmMs.length}): median ${percentile(warmMs, 0.5).toFixed(0)} ms, max ${Math.max(...warmMs).toFixed(0)} ms`,
    );
  console.log(
    `memory with the chat open (PSS of the process tree): shell ${(shellKb / 1024).toFixed(0)} MiB` +
      (floorKb === null ? ' (floor not built)' : `, WebKitGTK floor ${(floorKb / 1024).toFixed(0)} MiB`),
  );
  const parts = [...shellParts].sort((a, b) => b[1] - a[1]).map(([name, kb]) => `${name} ${(kb / 1024).toFixed(0)}`);
  console.log(`  shell by process (MiB): ${parts.join(', ')}`);
} finally {
  if (session) await webdriver(session, 'DELETE', '').catch(() => undefined);
  await stopChild(driver);
  await stopChild(devserver);
  rmSync(work, { recursive: true, force: true });
}
