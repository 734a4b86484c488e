import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  isAlive,
  makeDataDir,
  removeDataDir,
  requestWindowClose,
  runShell,
  saveScreenshot,
  startShell,
  windowState,
  type RunningShell,
} from '../src/harness.ts';
import { Desktop } from '../src/desktop.ts';
import { waitUntil } from '../src/webdriver.ts';

const TITLE = 'Lurq';

// Closing hides the window into the tray, so these run on a desktop with a notification area.
describe('the shell window', () => {
  let desktop: Desktop;
  let dataDir: string;
  let shell: RunningShell;

  const pageState = () =>
    shell.session.execute<{ visibility: string; marker: unknown; path: string }>(
      'return { visibility: document.visibilityState, marker: window.__e2eMarker ?? null, path: location.pathname }',
    );
  const hideByCloseButton = async () => {
    await requestWindowClose(shell.pid, TITLE, desktop.env);
    await waitUntil(
      async () => (await windowState(shell.pid, TITLE, desktop.env)) === 'unmapped',
      'the window to hide',
    );
    await waitUntil(async () => (await pageState()).visibility === 'hidden', 'the page to see itself hidden');
  };
  const secondStart = () =>
    runShell(['--data-dir', dataDir, '--unknown-flag', 'extra', 'arguments'], undefined, desktop.env);

  beforeAll(async () => {
    desktop = await Desktop.start({ tray: true });
    dataDir = await makeDataDir();
    shell = await startShell(dataDir, [], { env: desktop.env });
    await waitUntil(() => desktop.trayIcon(), 'the tray icon');
  });

  afterAll(async () => {
    await shell?.stop();
    await desktop?.stop();
    await removeDataDir(dataDir);
  });

  it('shows the embedded start page titled Lurq at 1000 x 720 in a secure context', async () => {
    await waitUntil(async () => (await shell.session.title()) === TITLE, 'the title');
    const page = await shell.session.execute<Record<string, unknown>>(
      `return { origin: location.href.startsWith('lurq-app://localhost/'), width: innerWidth, height: innerHeight, secure: isSecureContext,
                uuid: typeof crypto.randomUUID, subtle: typeof crypto.subtle }`,
    );
    expect(page).toEqual({
      origin: true,
      width: 1000,
      height: 720,
      secure: true,
      uuid: 'function',
      subtle: 'object',
    });
    await saveScreenshot(shell.session, 'shell-start-page');
  });

  const reloadAt = async (path: string) => {
    await shell.session.navigate(`lurq-app://localhost${path}`);
    await shell.session.refresh();
    await waitUntil(
      () =>
        shell.session.execute<boolean>(
          "return document.readyState === 'complete' && !!document.getElementById('root')?.firstChild",
        ),
      'the app to render',
    );
  };

  it('serves the shell page on a reload of a route with parameters', async () => {
    await reloadAt('/chat/group/123');
    const served = await shell.session.executeAsync<Record<string, unknown>>(
      `const done = arguments[arguments.length - 1];
       Promise.all([fetch('/chat/group/123').then((r) => r.text()), fetch('/index.html').then((r) => r.text())])
         .then(([route, shellPage]) => done({ shellPage: route === shellPage,
                                             loaded: performance.getEntriesByType('navigation')[0]?.name }))
         .catch((error) => done({ error: String(error) }));`,
    );
    expect(served).toEqual({ shellPage: true, loaded: 'lurq-app://localhost/chat/group/123' });
    expect(await shell.session.title()).toBe(TITLE);
  });

  // Signed out, the app's guard sends protected routes to /login; the route it keeps shows the router
  // starts from the reloaded address.
  it('keeps the path of a reloaded route', async () => {
    await reloadAt('/login');
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect((await pageState()).path).toBe('/login');
  });

  it('reaches a local backend on 127.0.0.1 with fetch and WebSocket', async () => {
    const server = createServer((request, response) => {
      response.writeHead(200, { 'access-control-allow-origin': '*', 'content-type': 'text/plain' });
      response.end('pong');
    });
    const upgraded: Array<{ destroy(): void }> = [];
    server.on('upgrade', (request, socket) => {
      upgraded.push(socket);
      const accept = createHash('sha1')
        .update(`${request.headers['sec-websocket-key']}258EAFA5-E914-47DA-95CA-C5AB0DC85B11`)
        .digest('base64');
      socket.write(
        `HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ${accept}\r\n\r\n`,
      );
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    const address = server.address();
    const port = typeof address === 'object' && address ? address.port : 0;
    try {
      const reached = await shell.session.executeAsync<Record<string, unknown>>(
        `const [port, done] = [arguments[0], arguments[arguments.length - 1]];
         const socket = () => new Promise((resolve) => {
           const ws = new WebSocket('ws://127.0.0.1:' + port + '/ws');
           ws.onopen = () => { ws.close(); resolve('open'); };
           ws.onerror = () => resolve('error');
         });
         fetch('http://127.0.0.1:' + port + '/api/ping').then((r) => r.text())
           .then(async (text) => done({ fetch: text, socket: await socket() }))
           .catch((error) => done({ error: String(error) }));`,
        [port],
      );
      expect(reached).toEqual({ fetch: 'pong', socket: 'open' });
    } finally {
      server.closeAllConnections();
      for (const socket of upgraded) socket.destroy();
      await new Promise((resolve) => server.close(resolve));
    }
  });

  it('hides the window on close and the process keeps running', async () => {
    await shell.session.execute("window.__e2eMarker = 'kept'");
    await hideByCloseButton();
    expect(isAlive(shell.pid)).toBe(true);
    expect((await pageState()).marker).toBe('kept');
  });

  it('a second start exits 0 and brings the window back with its page intact', async () => {
    const finished = await secondStart();
    expect(finished.code).toBe(0);
    // The hand-over comes before anything else, so there is nothing to say (no keyring warning, no log line).
    expect(finished.stderr).toBe('');
    await waitUntil(
      async () => (await windowState(shell.pid, TITLE, desktop.env)) === 'viewable',
      'the window to come back',
    );
    await waitUntil(async () => (await pageState()).visibility === 'visible', 'the page to be visible');
    expect((await pageState()).marker).toBe('kept');
  });

  it('keeps a 1-second page timer ticking while the window is hidden for a minute', async () => {
    await shell.session.execute(
      'window.__e2eTicks = 0; window.__e2eTimer = setInterval(() => window.__e2eTicks++, 1000)',
    );
    await hideByCloseButton();
    const before = await shell.session.execute<number>('return window.__e2eTicks');
    await new Promise((resolve) => setTimeout(resolve, 60_000));
    const after = await shell.session.execute<number>('return window.__e2eTicks');
    expect((await pageState()).visibility).toBe('hidden');
    // A throttled hidden page fires a 1-second timer only every 2 seconds (about 30 times a minute).
    expect(after - before).toBeGreaterThanOrEqual(55);
    await shell.session.execute('clearInterval(window.__e2eTimer)');
    expect((await secondStart()).code).toBe(0);
  }, 240_000);
});

describe('the profile', () => {
  it('keeps local storage across a restart', async () => {
    const dataDir = await makeDataDir();
    try {
      const value = `v-${Date.now()}`;
      const first = await startShell(dataDir);
      try {
        await first.session.execute('localStorage.setItem("e2e-restart", arguments[0])', [value]);
      } finally {
        await first.stop();
      }
      const second = await startShell(dataDir);
      try {
        expect(await second.session.execute('return localStorage.getItem("e2e-restart")')).toBe(value);
      } finally {
        await second.stop();
      }
    } finally {
      await removeDataDir(dataDir);
    }
  });
});

describe('the device time zone', () => {
  it.each([
    ['Asia/Tokyo', 'Asia/Tokyo'],
    ['CET-1CEST,M3.5.0,M10.5.0/3', null],
  ])('with TZ=%s the shell hands the page %s', async (tz, handed) => {
    const dataDir = await makeDataDir();
    const shell = await startShell(dataDir, [], { env: { ...process.env, TZ: tz } });
    try {
      const zones = await shell.session.execute<[string | null, string]>(
        'return [window.__LURQ_TIME_ZONE__ ?? null, Intl.DateTimeFormat().resolvedOptions().timeZone]',
      );
      expect(zones[0]).toBe(handed);
      // what the shell hands over is what the page's own date library would have answered
      if (handed !== null) expect(zones[1]).toBe(handed);
    } finally {
      await shell.stop();
      await removeDataDir(dataDir);
    }
  });
});
