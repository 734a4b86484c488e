/** A release offered by the shell's updater facility. */
export interface UpdateRelease {
  version: string;
  body?: string | null;
  downloadAndInstall(): Promise<void>;
}

/** What the page asks of the desktop shell; outside it, each answer is the browser's or a no-op. */
export interface ShellFacilities {
  isDesktopShell(): boolean;
  openExternalUrl(url: string): void;
  getDesktopShellVersion(): Promise<string | null>;
  checkForUpdate(): Promise<UpdateRelease | null>;
  relaunch(): Promise<void>;
}

const browserFacilities: ShellFacilities = {
  isDesktopShell: () => false,
  openExternalUrl: (url) => {
    try {
      window.open(url, '_blank', 'noopener,noreferrer');
    } catch {
      // opening a link never reports a failure
    }
  },
  getDesktopShellVersion: async () => null,
  checkForUpdate: async () => null,
  relaunch: async () => undefined,
};

let facilities: ShellFacilities = browserFacilities;

/** Installed at start by the app with the bridge-backed facilities when the page runs in the shell. */
export function installShellFacilities(next: ShellFacilities): void {
  facilities = next;
}

export function shellFacilities(): ShellFacilities {
  return facilities;
}

export function isDesktopShell(): boolean {
  return facilities.isDesktopShell();
}

export function openExternalUrl(url: string): void {
  try {
    facilities.openExternalUrl(url);
  } catch {
    // opening a link never reports a failure
  }
}
