import { BridgeError, invoke as invokeShell } from '@lurq/core';

/** Calls a shell command by name; rejects with the shell's short error code. */
export type ShellInvoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

/** The desktop Google sign-in as the screen sees it; `login` rejects with the shell's code string. */
export interface DesktopGoogle {
  desktopGoogleStatus(): Promise<{ configured: boolean }>;
  desktopGoogleLogin(): Promise<string>;
  cancelDesktopGoogleLogin(): Promise<void>;
}

/** The shell's rejection as a code; anything that is not a short text reads as "unknown". */
export function rejectionCode(reason: unknown): string {
  if (reason instanceof BridgeError && reason.code) return reason.code;
  if (typeof reason === 'string' && reason) return reason;
  if (reason instanceof Error && reason.message) return reason.message;
  return 'unknown';
}

export function createDesktopGoogle(invoke: ShellInvoke = invokeShell): DesktopGoogle {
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
