import type { ShellFacilities } from '../../ui/shell/shell-facilities';

/** The bridge calls of the core package that the shell hooks need. */
export interface CoreShellCalls {
  isDesktopShell(): boolean;
  openExternalUrl(url: string): void;
  getDesktopShellVersion(): Promise<string | null>;
  checkForUpdate(): Promise<{ version: string; body: string | null } | null>;
  downloadAndInstallUpdate(): Promise<void>;
  /** Resolves false when the restart could not be asked for. */
  relaunch(): Promise<boolean>;
}

export function createShellFacilities(core: CoreShellCalls): ShellFacilities {
  return {
    isDesktopShell: () => core.isDesktopShell(),
    openExternalUrl: (url) => core.openExternalUrl(url),
    getDesktopShellVersion: () => core.getDesktopShellVersion(),
    checkForUpdate: async () => {
      const update = await core.checkForUpdate();
      return (
        update && {
          version: update.version,
          body: update.body,
          downloadAndInstall: () => core.downloadAndInstallUpdate(),
        }
      );
    },
    relaunch: async () => {
      if (!(await core.relaunch())) throw new Error('restart refused');
    },
  };
}
