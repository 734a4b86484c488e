// Starting and stopping what an end-to-end test needs: the shell under WebKitWebDriver, a second start,
// the devserver, an X helper, screenshots.
import { execFile, spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { Driver, freePort, type Session, waitUntil } from './webdriver.ts';

const run = promisify(execFile);

export const repoRoot = path.resolve(import.meta.dirname, '../..');
export const buildDir = process.env.BUILD_DIR ?? path.join(repoRoot, 'build');
export const shellBinary = process.env.LURQ_SHELL ?? path.join(buildDir, 'shell', 'lurq');
export const devserverBinary = path.join(buildDir, 'devserver', 'lurq-devserver');
export const artifactsDir = path.join(repoRoot, 'e2e', 'artifacts');

/** A fresh profile folder (short path: the single-instance socket lives in it). */
export async function makeDataDir(): Promise<string> {
  return mkdtemp(path.join(tmpdir(), 'lurq-e2e-'));
}

export async function removeDataDir(dir: string): Promise<void> {
  await rm(dir, { recursive: true, force: true });
}

export interface RunningShell {
  driver: Driver;
  session: Session;
  dataDir: string;
  /** Pid of the shell process (written into its single-instance lock file). */
  pid: number;
  /** Ends the WebDriver session (which ends the shell) and the driver. */
  stop(): Promise<void>;
}

export interface ShellOptions {
  /** The environment of the driver and the shell (the desktop's display); the process's own by default. */
  env?: NodeJS.ProcessEnv;
  /** Where the shell's exit code is written when it ends (the shell then runs under a small wrapper). */
  exitCodeFile?: string;
  /** The program to start: a copy of the shell, say; the shell's build by default. */
  binary?: string;
}

const quoted = (text: string) => `'${text.replaceAll("'", "'\\''")}'`;

/** A launcher that runs `binary` and writes its exit code to `exitCodeFile`. */
async function exitCodeWrapper(dataDir: string, binary: string, exitCodeFile: string): Promise<string> {
  const wrapper = path.join(dataDir, 'run-shell.sh');
  await writeFile(wrapper, `#!/bin/sh\n${quoted(binary)} "$@"\necho $? > ${quoted(exitCodeFile)}\n`, {
    mode: 0o700,
  });
  return wrapper;
}

/** Starts the shell with `--automation --data-dir <dataDir>` through WebKitWebDriver and waits for the page. */
export async function startShell(
  dataDir: string,
  extraArgs: string[] = [],
  options: ShellOptions = {},
): Promise<RunningShell> {
  const program = options.binary ?? shellBinary;
  const binary = options.exitCodeFile ? await exitCodeWrapper(dataDir, program, options.exitCodeFile) : program;
  const driver = await Driver.start('WebKitWebDriver', options.env);
  let session: Session;
  try {
    session = await driver.newSession({
      'webkitgtk:browserOptions': {
        binary,
        args: ['--automation', '--data-dir', dataDir, ...extraArgs],
      },
    });
  } catch (error) {
    await driver.stop();
    throw error;
  }
  await waitUntil(async () => (await session.execute<string>('return document.readyState')) === 'complete', 'the page');
  const pid = await waitUntil(() => lockPid(dataDir), 'the shell pid');
  shellWindows.set(session, { pid, env: options.env ?? process.env });
  return {
    driver,
    session,
    dataDir,
    pid,
    async stop() {
      try {
        await session.delete();
      } catch {
        // The shell may already be gone.
      }
      await driver.stop();
      await waitUntil(async () => !isAlive(pid), 'the shell to end', 10_000).catch(() => process.kill(pid, 'SIGKILL'));
    },
  };
}

async function lockPid(dataDir: string): Promise<number | undefined> {
  try {
    const pid = Number.parseInt(await readFile(path.join(dataDir, 'lurq.lock'), 'utf8'), 10);
    return Number.isInteger(pid) && pid > 0 && isAlive(pid) ? pid : undefined;
  } catch {
    return undefined;
  }
}

export function isAlive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

export interface Finished {
  code: number | null;
  stderr: string;
}

/** Runs the shell directly (as a user's second start would) and waits for it to end. */
export function runShell(args: string[], timeoutMs = 15_000, env = process.env): Promise<Finished> {
  return new Promise((resolve, reject) => {
    const child = spawn(shellBinary, args, { stdio: ['ignore', 'ignore', 'pipe'], env });
    let stderr = '';
    child.stderr.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`the shell did not end within ${timeoutMs} ms: ${stderr}`));
    }, timeoutMs);
    child.once('error', reject);
    child.once('exit', (code) => {
      clearTimeout(timer);
      resolve({ code, stderr });
    });
  });
}

let xWindowTool: Promise<string> | undefined;

/** Compiles the X helper once per run (into e2e/.bin). */
function xWindow(): Promise<string> {
  xWindowTool ??= (async () => {
    const output = path.join(repoRoot, 'e2e', '.bin', 'x-window');
    const source = path.join(repoRoot, 'e2e', 'tools', 'x-window.c');
    const built = existsSync(output) && (await stat(output)).mtimeMs >= (await stat(source)).mtimeMs;
    if (!built) {
      await mkdir(path.dirname(output), { recursive: true });
      await run('cc', ['-O1', '-o', output, source, '-lX11']);
    }
    return output;
  })();
  return xWindowTool;
}

/** Asks the process's window with this title to close, as a window manager's close button does. */
export async function requestWindowClose(pid: number, title: string, env = process.env): Promise<void> {
  await run(await xWindow(), ['close', String(pid), title], { env });
}

/** "viewable", "unmapped" or "missing" for the process's window with this title. */
export async function windowState(pid: number, title: string, env = process.env): Promise<string> {
  try {
    const { stdout } = await run(await xWindow(), ['state', String(pid), title], { env });
    return stdout.trim();
  } catch (error) {
    const stdout = (error as { stdout?: string }).stdout;
    if (stdout) return stdout.trim();
    throw error;
  }
}

/** The shell process and display behind each session startShell opened. */
const shellWindows = new WeakMap<Session, { pid: number; env: NodeJS.ProcessEnv }>();

/**
 * Saves a picture of the session's main window, as the X server shows it, into e2e/artifacts/<name>.png. The
 * display is asked rather than WebDriver: WebKitGTK's screenshot command waits for a GL presentation, which a
 * shell drawing without GL (a display without a graphics device, as here) never makes.
 */
export async function saveScreenshot(session: Session, name: string): Promise<string> {
  const shell = shellWindows.get(session);
  if (!shell) throw new Error('saveScreenshot takes a session that startShell opened');
  const { stdout: id } = await run(await xWindow(), ['id', String(shell.pid), 'Lurq'], { env: shell.env });
  const { stdout: png } = await run('import', ['-window', id.trim(), 'png:-'], {
    env: shell.env,
    encoding: 'buffer',
    maxBuffer: 64 * 1024 * 1024,
  });
  await mkdir(artifactsDir, { recursive: true });
  const file = path.join(artifactsDir, `${name}.png`);
  await writeFile(file, png);
  return file;
}

export interface RunningDevserver {
  apiUrl: string;
  controlUrl: string;
  stop(): Promise<void>;
}

/** Starts the local backend stand-in on free ports when it has been built; undefined otherwise. */
export async function startDevserver(dataDir: string): Promise<RunningDevserver | undefined> {
  if (!existsSync(devserverBinary)) return undefined;
  const port = await freePort();
  const controlPort = await freePort();
  const child = spawn(
    devserverBinary,
    ['--port', String(port), '--control-port', String(controlPort), '--data', dataDir],
    { stdio: ['ignore', 'ignore', 'inherit'] },
  );
  const apiUrl = `http://127.0.0.1:${port}`;
  const stop = async () => {
    if (child.exitCode !== null) return;
    const exited = new Promise((resolve) => child.once('exit', resolve));
    child.kill('SIGTERM');
    await exited;
  };
  try {
    await waitUntil(
      async () => {
        await fetch(apiUrl);
        return true;
      },
      'the devserver',
      15_000,
    );
  } catch (error) {
    await stop();
    throw error;
  }
  return { apiUrl, controlUrl: `http://127.0.0.1:${controlPort}`, stop };
}
