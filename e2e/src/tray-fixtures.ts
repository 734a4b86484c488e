// What the tray tests share: page-side calls into the shell, the test notification server and the shell's log.
import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import type { Desktop, WindowInfo } from './desktop.ts';
import { repoRoot } from './harness.ts';
import { type Session, waitUntil } from './webdriver.ts';

const run = promisify(execFile);

export const IDENTIFIER = 'com.mareltrove.overseas.lurq.desktop';

// A rejection is not called "error": WebDriver would take the script's result for a failure of its own.
export type Reply = { ok: true; value: unknown } | { ok: false; rejection: string };

/** Calls a command or facility operation from the page, as the page's own code would. */
export function invokeFromPage(session: Session, command: string, args: Record<string, unknown> = {}) {
  return session.executeAsync<Reply>(
    `const [command, args, done] = arguments;
     window.__LURQ__.invoke(command, args).then((value) => done({ ok: true, value }), (error) => done({ ok: false, rejection: String(error) }));`,
    [command, args],
  );
}

/** Starts collecting the page's events of these names into window.__events. */
export async function collectPageEvents(session: Session, names: string[]): Promise<void> {
  await session.execute(
    `window.__events = window.__events || [];
     for (const name of arguments[0]) window.__LURQ__.listen(name, (event) => window.__events.push(event));`,
    [names],
  );
}

export async function pageEvents(session: Session): Promise<Array<{ event: string; payload: unknown }>> {
  return session.execute('return window.__events || []');
}

/** The shell's log lines so far. */
export async function shellLog(dataDir: string): Promise<string[]> {
  try {
    return (await readFile(path.join(dataDir, 'logs', 'lurq.log'), 'utf8')).split('\n').filter(Boolean);
  } catch {
    return [];
  }
}

/** Whether the icon shows its own teal tile at the sampled point (the blank phase shows the panel instead). */
async function iconLooksNormal(desktop: Desktop, icon: WindowInfo): Promise<boolean> {
  const [r, g, b] = await desktop.pixel(icon.x + 3, icon.y + Math.floor(icon.height / 2));
  return g > r + 60 && b > r + 60;
}

/** Samples the icon for `ms` milliseconds. */
export async function sampleIcon(desktop: Desktop, icon: WindowInfo, ms: number): Promise<boolean[]> {
  const samples: boolean[] = [];
  const end = Date.now() + ms;
  while (Date.now() < end) {
    samples.push(await iconLooksNormal(desktop, icon));
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return samples;
}

export interface RecordedNotification {
  id: number;
  app_name: string;
  summary: string;
  body: string;
  actions: string[];
  desktop_entry: string;
  timeout: number;
}

const NOTIFICATIONS = ['--dest', 'org.freedesktop.Notifications', '--object-path', '/org/freedesktop/Notifications'];

async function serviceRuns(): Promise<boolean> {
  const { stdout } = await run('gdbus', [
    'call',
    '--session',
    '--dest',
    'org.freedesktop.DBus',
    '--object-path',
    '/org/freedesktop/DBus',
    '--method',
    'org.freedesktop.DBus.NameHasOwner',
    'org.freedesktop.Notifications',
  ]);
  return stdout.includes('true');
}

/** The suite's notification server (it announces body markup) on the session bus, recording every Notify. */
export class NotificationServer {
  private constructor(
    private readonly child: ChildProcess,
    private readonly record: string,
  ) {}

  static async start(record: string): Promise<NotificationServer> {
    const script = path.join(repoRoot, 'shell', 'tests', 'platform', 'servers', 'notification_server.py');
    const child = spawn('/usr/bin/python3', [script, record, 'markup'], { stdio: 'ignore' });
    const server = new NotificationServer(child, record);
    await waitUntil(() => serviceRuns(), 'the notification server');
    return server;
  }

  async notifications(): Promise<RecordedNotification[]> {
    try {
      return (await readFile(this.record, 'utf8'))
        .split('\n')
        .filter(Boolean)
        .map((line) => JSON.parse(line) as RecordedNotification);
    } catch {
      return [];
    }
  }

  /** What the server sends when the user clicks a notification's body. */
  async click(id: number): Promise<void> {
    await run('gdbus', [
      'call',
      '--session',
      ...NOTIFICATIONS,
      '--method',
      'org.lurq.Test.InvokeAction',
      `${id}`,
      'default',
    ]);
  }

  async stop(): Promise<void> {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      const exited = new Promise((resolve) => this.child.once('exit', resolve));
      this.child.kill('SIGTERM');
      await exited;
    }
    await waitUntil(async () => !(await serviceRuns()), 'the notification service to go');
  }
}
