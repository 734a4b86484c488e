import type { ShellFacilities } from '../shell/shell-facilities.ts';

/** Shell facilities of a plain page, with the given members replaced. */
export function createFakeShellFacilities(overrides: Partial<ShellFacilities> = {}): ShellFacilities {
  return {
    isDesktopShell: () => false,
    openExternalUrl: () => undefined,
    openExternalLink: async () => undefined,
    getDesktopShellVersion: async () => null,
    checkForUpdate: async () => null,
    relaunch: async () => undefined,
    secureSessionStorage: async () => null,
    quitBridge: () => null,
    ...overrides,
  };
}
