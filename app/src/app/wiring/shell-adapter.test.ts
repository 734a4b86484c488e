import { describe, expect, it, vi } from 'vitest';
import { createShellFacilities, type CoreShellCalls } from './shell-adapter';

const core = (overrides: Partial<CoreShellCalls>): CoreShellCalls => ({
  isDesktopShell: () => true,
  openExternalUrl: () => undefined,
  getDesktopShellVersion: async () => '1.11.1',
  checkForUpdate: async () => null,
  downloadAndInstallUpdate: async () => undefined,
  relaunch: async () => true,
  ...overrides,
});

describe('shell facilities over the core bridge', () => {
  it('installs the release the updater found', async () => {
    const install = vi.fn(async () => undefined);
    const shell = createShellFacilities(
      core({ checkForUpdate: async () => ({ version: '2.0.0', body: null }), downloadAndInstallUpdate: install }),
    );
    const release = await shell.checkForUpdate();
    await release?.downloadAndInstall();
    expect([release?.version, install.mock.calls.length]).toEqual(['2.0.0', 1]);
  });

  it.each([
    [true, 'resolves'],
    [false, 'rejects'],
  ])('a restart answered %s %s, so the hook can tell the user to restart by hand', async (answer, outcome) => {
    const shell = createShellFacilities(core({ relaunch: async () => answer }));
    const settled = shell.relaunch().then(
      () => 'resolves',
      () => 'rejects',
    );
    expect(await settled).toBe(outcome);
  });
});
