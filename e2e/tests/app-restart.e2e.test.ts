import { copyFile, mkdtemp, readFile, readlink, rename, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { API_URL, startStandIn, type StandIn } from '../src/app-fixtures.ts';
import { isAlive, shellBinary, startShell, type RunningShell } from '../src/harness.ts';
import { waitUntil, type Session } from '../src/webdriver.ts';

// The test build of the shell reads its update feed and key from these instead of the release settings.
const UPDATER_ENV = { endpoint: 'LURQ_TEST_UPDATER_ENDPOINT', publicKey: 'LURQ_TEST_UPDATER_PUBKEY' } as const;

/** Calls a facility from the page; answers its value or "rejected: <code>". */
function invoke(session: Session, command: string): Promise<unknown> {
  return session.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.__LURQ__.invoke(arguments[0]).then(done, (error) => done('rejected: ' + String(error)));`,
    [command],
  );
}

/** Asks for a restart without waiting: the answer never comes, the process is replaced. */
function requestRestart(session: Session): void {
  session.execute("window.__LURQ__.invoke('process:restart'); return null").catch(() => undefined);
}

const exeOf = (pid: number) => readlink(`/proc/${pid}/exe`).catch(() => '');

describe('restarting after an update', () => {
  let standIn: StandIn;
  let shell: RunningShell | undefined;
  let folder: string | undefined;
  const saved = { ...process.env };

  /** A copy of the shell in a folder of its own (short path: the profile's socket lives beside it). */
  const copyShell = async () => {
    folder = await mkdtemp(path.join(tmpdir(), 'lurq-restart-'));
    const program = path.join(folder, 'lurq');
    await copyFile(shellBinary, program);
    return program;
  };

  beforeAll(async () => {
    standIn = await startStandIn();
  });

  afterEach(async () => {
    if (shell && isAlive(shell.pid)) process.kill(shell.pid, 'SIGTERM');
    await shell?.stop();
    if (folder) await rm(folder, { recursive: true, force: true });
    shell = undefined;
    folder = undefined;
    process.env = { ...saved };
  });

  afterAll(async () => {
    await standIn?.stop();
  });

  it('starts the program file as it is now, not the running file an update replaced', async () => {
    const program = await copyShell();
    shell = await startShell(path.join(folder!, 'profile'), [], { binary: program });
    // What the updater does: a new file renamed over the program.
    await copyFile(shellBinary, `${program}.new`);
    await rename(`${program}.new`, program);
    expect(await exeOf(shell.pid)).toBe(`${program} (deleted)`);

    requestRestart(shell.session);
    await waitUntil(async () => (await exeOf(shell!.pid)) === program, 'the restart to start the new file');
  });

  it('runs the installed update after the restart', async () => {
    const program = await copyShell();
    const marker = path.join(folder!, 'update-ran');
    // The signed package is a small script that notes its arguments beside itself: no second shell build.
    const script = '#!/bin/sh\nprintf \'%s\\n\' "$@" > "$(dirname "$0")/update-ran"\n';
    await standIn.control('POST', '/feed', {
      version: '1.12.0',
      packageBase64: Buffer.from(script).toString('base64'),
    });
    const feed = await standIn.control<{ publicKey: string }>('GET', '/feed');
    process.env[UPDATER_ENV.endpoint] = `${API_URL}/downloads/latest.json`;
    process.env[UPDATER_ENV.publicKey] = feed.publicKey;
    const profile = path.join(folder!, 'profile');
    shell = await startShell(profile, [], { binary: program });

    expect(await invoke(shell.session, 'updater:check')).toMatchObject({ version: '1.12.0' });
    expect(await invoke(shell.session, 'updater:download_and_install')).toBeNull();
    requestRestart(shell.session);
    const ran = await waitUntil(() => readFile(marker, 'utf8').catch(() => undefined), 'the update to run');
    expect(ran.split('\n')).toEqual(expect.arrayContaining(['--data-dir', profile]));
  });
});
