import { bridgeInvoke, type ShellInvoke } from './shell-invoke';

/** The desktop Google sign-in as the screen sees it; `login` rejects with the shell's code string. */
export interface DesktopGoogle {
  desktopGoogleStatus(): Promise<{ configured: boolean }>;
  desktopGoogleLogin(): Promise<string>;
  cancelDesktopGoogleLogin(): Promise<void>;
}

/** The shell's rejection as a code; anything that is not a short text reads as "unknown". */
export function rejectionCode(reason: unknown): string {
  if (typeof reason === 'string' && reason) return reason;
  if (reason instanceof Error && reason.message) return reason.message;
  return 'unknown';
}

export function createDesktopGoogle(invoke: ShellInvoke = bridgeInvoke): DesktopGoogle {
  return {
    async desktopGoogleStatus() {
      const reply = await invoke('desktop_google_auth_status');
      const configured = typeof reply === 'object' && reply !== null && (reply as { configured?: unknown }).configured;
      return { configured: configured === true };
    },
    async desktopGoogleLogin() {
      let reply: unknown;
      try {
        reply = await invoke('desktop_google_login');
      } catch (reason) {
        throw rejectionCode(reason);
      }
      if (typeof reply !== 'string' || reply === '') throw 'invalid_token';
      return reply;
    },
    async cancelDesktopGoogleLogin() {
      await invoke('desktop_google_cancel');
    },
  };
}
