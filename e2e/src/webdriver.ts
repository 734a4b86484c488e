// A small W3C WebDriver client over fetch, enough to drive the shell through WebKitWebDriver.
import { spawn, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';

const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

export class WebDriverError extends Error {
  constructor(
    readonly error: string,
    message: string,
  ) {
    super(`${error}: ${message}`);
  }
}

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

export async function waitUntil<T>(
  probe: () => Promise<T | undefined | null | false>,
  what: string,
  timeoutMs = 20_000,
  intervalMs = 100,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let lastError: unknown;
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
  throw new Error(`timed out waiting for ${what}${lastError ? ` (last error: ${String(lastError)})` : ''}`);
}

/** A running WebKitWebDriver process. */
export class Driver {
  private constructor(
    readonly url: string,
    private readonly process: ChildProcess,
  ) {}

  /** `env` is what the driver and the browser it launches run with (the display, for one). */
  static async start(binary = 'WebKitWebDriver', env: NodeJS.ProcessEnv = process.env): Promise<Driver> {
    const port = await freePort();
    const child = spawn(binary, [`--port=${port}`], { stdio: ['ignore', 'ignore', 'pipe'], env });
    child.stderr?.on('data', () => undefined);
    const driver = new Driver(`http://127.0.0.1:${port}`, child);
    await waitUntil(async () => (await fetch(`${driver.url}/status`)).ok, 'WebKitWebDriver to listen', 10_000);
    return driver;
  }

  async newSession(capabilities: Record<string, unknown>): Promise<Session> {
    const value = await command<{ sessionId: string }>(this.url, 'POST', '/session', {
      capabilities: { alwaysMatch: capabilities },
    });
    return new Session(`${this.url}/session/${value.sessionId}`);
  }

  async stop(): Promise<void> {
    if (this.process.exitCode !== null) return;
    const exited = new Promise((resolve) => this.process.once('exit', resolve));
    this.process.kill('SIGTERM');
    await exited;
  }
}

async function command<T>(base: string, method: string, path: string, body?: unknown): Promise<T> {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: body === undefined ? undefined : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  const parsed = text ? (JSON.parse(text) as { value?: unknown }) : {};
  const value = parsed.value as { error?: string; message?: string } | undefined;
  if (!response.ok || (value && typeof value === 'object' && typeof value.error === 'string')) {
    throw new WebDriverError(value?.error ?? `http ${response.status}`, value?.message ?? text);
  }
  return parsed.value as T;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** One WebDriver session; the driver launched the browser binary for it. */
export class Session {
  constructor(readonly url: string) {}

  private call<T>(method: string, path: string, body?: unknown): Promise<T> {
    return command<T>(this.url, method, path, body);
  }

  title(): Promise<string> {
    return this.call('GET', '/title');
  }
  currentUrl(): Promise<string> {
    return this.call('GET', '/url');
  }
  navigate(url: string): Promise<void> {
    return this.call('POST', '/url', { url });
  }
  refresh(): Promise<void> {
    return this.call('POST', '/refresh', {});
  }
  windowRect(): Promise<Rect> {
    return this.call('GET', '/window/rect');
  }
  windowHandles(): Promise<string[]> {
    return this.call('GET', '/window/handles');
  }
  execute<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.call('POST', '/execute/sync', { script, args });
  }
  executeAsync<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.call('POST', '/execute/async', { script, args });
  }
  async findCss(selector: string): Promise<string> {
    const found = await this.call<Record<string, string>>('POST', '/element', {
      using: 'css selector',
      value: selector,
    });
    return found[ELEMENT_KEY] as string;
  }
  elementText(element: string): Promise<string> {
    return this.call('GET', `/element/${element}/text`);
  }
  click(element: string): Promise<void> {
    return this.call('POST', `/element/${element}/click`, {});
  }
  /** Types into an element as the keyboard would; on a file input, the text is the files' paths, one a line. */
  sendKeys(element: string, text: string): Promise<void> {
    return this.call('POST', `/element/${element}/value`, { text });
  }
  async delete(): Promise<void> {
    await command(this.url, 'DELETE', '');
  }
}
