import { chmod, mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';

export interface FakeBrowser {
  /** The environment for the driver and the shell: http(s) addresses open in the fake browser. */
  env: NodeJS.ProcessEnv;
  /** The addresses the system was asked to open, in order. */
  opened(): Promise<string[]>;
}

/**
 * Makes the desktop's default browser a script that only writes down the address it was given, so a test can
 * see whether (and how often) the shell asked the system to open a link, without any browser starting.
 */
export async function installFakeBrowser(dir: string): Promise<FakeBrowser> {
  const data = path.join(dir, 'xdg-data');
  const config = path.join(dir, 'xdg-config');
  const log = path.join(dir, 'opened.txt');
  const script = path.join(dir, 'fake-browser.sh');
  await mkdir(path.join(data, 'applications'), { recursive: true });
  await mkdir(config, { recursive: true });
  await writeFile(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  await chmod(script, 0o700);
  await writeFile(
    path.join(data, 'applications', 'lurq-e2e-browser.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=E2E browser',
      `Exec=${script} %u`,
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;',
      'NoDisplay=true',
      '',
    ].join('\n'),
  );
  await writeFile(
    path.join(config, 'mimeapps.list'),
    [
      '[Default Applications]',
      'x-scheme-handler/http=lurq-e2e-browser.desktop',
      'x-scheme-handler/https=lurq-e2e-browser.desktop',
      '',
    ].join('\n'),
  );
  return {
    // the user's data directory stays (the session's keyring lives there) and so do the system's (GTK reads its
    // settings schemas there); the fake browser's entry comes first among them
    env: {
      ...process.env,
      XDG_CONFIG_HOME: config,
      XDG_DATA_DIRS: `${data}:${process.env.XDG_DATA_DIRS || '/usr/local/share:/usr/share'}`,
    },
    async opened() {
      try {
        return (await readFile(log, 'utf8')).split('\n').filter(Boolean);
      } catch {
        return [];
      }
    },
  };
}
