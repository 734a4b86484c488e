// A desktop of its own for tests that need one: an Xvfb display, optionally a window manager (Debian's openbox)
// and a notification area (Debian's trayer, an XEmbed system-tray host), plus the X tools to look at it.
import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { promisify } from 'node:util';
import { waitUntil } from './webdriver.ts';

const run = promisify(execFile);

export const SCREEN = { width: 1600, height: 1000 };
/** The notification area: a 24-pixel strip along the bottom edge, icons packed to the right. */
export const TRAY_ARGS = [
  '--edge',
  'bottom',
  '--align',
  'right',
  '--widthtype',
  'request',
  '--height',
  '24',
  '--SetDockType',
  'true',
  '--SetPartialStrut',
  'true',
  '--transparent',
  'false',
];

export interface WindowInfo {
  id: string;
  name: string;
  role: string;
  viewable: boolean;
  x: number;
  y: number;
  width: number;
  height: number;
  /** Atoms of _NET_WM_STATE without the prefix ("SKIP_TASKBAR", "ABOVE"). */
  netStates: string[];
  /** WM_STATE's "window state" ("Normal", "Iconic"), or "" when the window manager set none. */
  wmState: string;
  type: string;
}

async function stopProcess(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await exited;
}

export class Desktop {
  private tray: ChildProcess | undefined;

  private constructor(
    readonly display: string,
    private readonly server: ChildProcess,
    private readonly windowManager: ChildProcess | undefined,
  ) {}

  /** The environment a process on this desktop runs with. */
  get env(): NodeJS.ProcessEnv {
    return { ...process.env, DISPLAY: this.display };
  }

  static async start(options: { windowManager?: boolean; tray?: boolean } = {}): Promise<Desktop> {
    const server = spawn(
      'Xvfb',
      ['-displayfd', '1', '-screen', '0', `${SCREEN.width}x${SCREEN.height}x24`, '-nolisten', 'tcp'],
      { stdio: ['ignore', 'pipe', 'ignore'] },
    );
    const number = await new Promise<string>((resolve, reject) => {
      let text = '';
      server.stdout!.on('data', (chunk: Buffer) => {
        text += chunk.toString();
        if (text.includes('\n')) resolve(text.trim());
      });
      server.once('exit', () => reject(new Error('Xvfb ended before it chose a display')));
    });
    let desktop: Desktop | undefined;
    try {
      const display = `:${number}`;
      const windowManager = options.windowManager
        ? spawn('openbox', ['--sm-disable'], { stdio: 'ignore', env: { ...process.env, DISPLAY: display } })
        : undefined;
      desktop = new Desktop(display, server, windowManager);
      if (windowManager) {
        await waitUntil(
          async () => (await desktop!.x('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'])).includes('window id'),
          'the window manager',
        );
      }
      if (options.tray) await desktop.startTray();
      return desktop;
    } catch (error) {
      await desktop?.stop();
      await stopProcess(server);
      throw error;
    }
  }

  /** Starts the notification area and waits until it owns the system-tray selection. */
  async startTray(): Promise<void> {
    this.tray = spawn('trayer', TRAY_ARGS, { stdio: 'ignore', env: this.env });
    await waitUntil(async () => (await this.x('xdotool', ['search', '--class', 'trayer'])).trim() !== '', 'trayer');
  }

  async stopTray(): Promise<void> {
    if (this.tray) await stopProcess(this.tray);
    this.tray = undefined;
  }

  async stop(): Promise<void> {
    await this.stopTray();
    if (this.windowManager) await stopProcess(this.windowManager);
    await stopProcess(this.server);
  }

  /** Runs an X tool on this desktop; answers its standard output. */
  async x(tool: string, args: string[]): Promise<string> {
    try {
      return (await run(tool, args, { env: this.env })).stdout;
    } catch (error) {
      // xdotool search answers 1 when nothing matched.
      const stdout = (error as { stdout?: string }).stdout;
      if (typeof stdout === 'string' && tool === 'xdotool') return stdout;
      throw error;
    }
  }

  async xdotool(...args: string[]): Promise<void> {
    await this.x('xdotool', args);
  }

  async window(id: string): Promise<WindowInfo> {
    const props = await this.x('xprop', [
      '-id',
      id,
      'WM_NAME',
      'WM_WINDOW_ROLE',
      '_NET_WM_STATE',
      'WM_STATE',
      '_NET_WM_WINDOW_TYPE',
    ]);
    const info = await this.x('xwininfo', ['-id', id]);
    const field = (pattern: RegExp, text: string) => pattern.exec(text)?.[1] ?? '';
    const number = (label: string) => Number(field(new RegExp(`${label}:\\s+(-?\\d+)`), info));
    return {
      id,
      name: field(/^WM_NAME\([^)]*\) = "(.*)"$/m, props),
      role: field(/^WM_WINDOW_ROLE\([^)]*\) = "(.*)"$/m, props),
      viewable: /Map State: IsViewable/.test(info),
      x: number('Absolute upper-left X'),
      y: number('Absolute upper-left Y'),
      width: number('Width'),
      height: number('Height'),
      netStates: [...field(/^_NET_WM_STATE\(ATOM\) = (.*)$/m, props).matchAll(/_NET_WM_STATE_(\w+)/g)].map(
        (m) => m[1]!,
      ),
      wmState: field(/window state: (\w+)/, props),
      type: field(/_NET_WM_WINDOW_TYPE_(\w+)/, props),
    };
  }

  /** Every top-level window the process made (through _NET_WM_PID). */
  async windowsOf(pid: number): Promise<WindowInfo[]> {
    const ids = (await this.x('xdotool', ['search', '--pid', String(pid)])).split(/\s+/).filter(Boolean);
    const windows: WindowInfo[] = [];
    for (const id of ids) {
      try {
        windows.push(await this.window(id));
      } catch {
        // Gone between the search and the look.
      }
    }
    return windows;
  }

  async windowByRole(pid: number, role: string): Promise<WindowInfo | undefined> {
    return (await this.windowsOf(pid)).find((window) => window.role === role);
  }

  /** The tray icon ("main-tray"), once a notification area shows it. */
  async trayIcon(): Promise<WindowInfo | undefined> {
    const ids = (await this.x('xdotool', ['search', '--name', '^main-tray$'])).split(/\s+/).filter(Boolean);
    for (const id of ids) {
      const icon = await this.window(id);
      if (icon.viewable && icon.width > 0) return icon;
    }
    return undefined;
  }

  async activeWindow(): Promise<string> {
    return (await this.x('xdotool', ['getactivewindow'])).trim();
  }

  /** The colour of a screen pixel as [r, g, b]. */
  async pixel(x: number, y: number): Promise<[number, number, number]> {
    const text = await this.x('import', [
      '-display',
      this.display,
      '-window',
      'root',
      '-crop',
      `1x1+${x}+${y}`,
      'txt:-',
    ]);
    const rgb = /srgb\((\d+),(\d+),(\d+)\)/.exec(text);
    if (!rgb) throw new Error(`no pixel colour in: ${text}`);
    return [Number(rgb[1]), Number(rgb[2]), Number(rgb[3])];
  }

  /** _NET_WM_ICON of a window as its images: width, height and ARGB pixels. */
  async windowIcons(id: string): Promise<Array<{ width: number; height: number; argb: number[] }>> {
    const text = await this.x('xprop', ['-id', id, '-notype', '-f', '_NET_WM_ICON', '32c', '_NET_WM_ICON']);
    const values = (text.split('=')[1] ?? '').split(',').map((value) => Number(value.trim()));
    const icons = [];
    for (let at = 0; at + 2 <= values.length;) {
      const width = values[at]!;
      const height = values[at + 1]!;
      if (!(width > 0 && height > 0)) break;
      icons.push({ width, height, argb: values.slice(at + 2, at + 2 + width * height) });
      at += 2 + width * height;
    }
    return icons;
  }
}
