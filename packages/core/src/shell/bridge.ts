/** The global object the shell's bridge script defines on its own pages. */
export const BRIDGE_GLOBAL = '__LURQ__';

export interface ShellEvent<T = unknown> {
  event: string;
  payload: T;
}

interface BridgeObject {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: ShellEvent) => void): number;
  unlisten(id: number): void;
}

/** A rejected shell call. `code` is the shell's lower_snake error code ("permission_denied", "busy"). */
export class BridgeError extends Error {
  readonly code: string;

  constructor(code: string, message: string) {
    super(message);
    this.name = 'BridgeError';
    this.code = code;
  }
}

const CODE_PATTERN = /^([a-z][a-z0-9_]*)(?::\s?([\s\S]*))?$/;

/** Turns a rejection ("busy", or "permission_denied: why") into a BridgeError. */
export function toBridgeError(reason: unknown): BridgeError {
  const text = typeof reason === 'string' ? reason : reason instanceof Error ? reason.message : String(reason);
  const match = CODE_PATTERN.exec(text);
  if (match?.[1]) {
    return new BridgeError(match[1], match[2] ?? match[1]);
  }
  return new BridgeError('unknown', text);
}

function bridgeObject(): BridgeObject | null {
  if (typeof window === 'undefined') return null;
  const candidate = (window as unknown as Record<string, unknown>)[BRIDGE_GLOBAL];
  if (typeof candidate !== 'object' || candidate === null) return null;
  const bridge = candidate as Partial<BridgeObject>;
  return typeof bridge.invoke === 'function' ? (bridge as BridgeObject) : null;
}

/** True inside the desktop shell (its bridge object is on the window); false in a browser or without a window. */
export function isDesktopShell(): boolean {
  return bridgeObject() !== null;
}

/**
 * Calls a shell command or facility operation. Rejects with a BridgeError; outside the shell rejects with the
 * code "not_in_shell".
 */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = bridgeObject();
  if (!bridge) {
    throw new BridgeError('not_in_shell', `${cmd} needs the desktop shell`);
  }
  try {
    return (await bridge.invoke(cmd, args)) as T;
  } catch (reason) {
    throw toBridgeError(reason);
  }
}

/** Listens to a shell event; answers an id for `unlisten`, or null outside the shell. */
export function listen<T = unknown>(event: string, handler: (event: ShellEvent<T>) => void): number | null {
  const bridge = bridgeObject();
  if (!bridge) return null;
  return bridge.listen(event, handler as (event: ShellEvent) => void);
}

export function unlisten(id: number | null): void {
  if (id === null) return;
  bridgeObject()?.unlisten(id);
}
