/** Calls a shell command by name; rejects with the shell's short error code. */
export type ShellInvoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

interface BridgeGlobal {
  invoke?: (command: string, args?: unknown) => Promise<unknown>;
}

/**
 * The shell's page bridge, read where it is called so a page outside the shell gets a clean rejection.
 * TODO: use the core bridge's `invoke` once it is exported from @lurq/core.
 */
export const bridgeInvoke: ShellInvoke = (command, args) => {
  const bridge = (globalThis as { __LURQ__?: BridgeGlobal }).__LURQ__;
  if (!bridge || typeof bridge.invoke !== 'function') return Promise.reject('unavailable');
  return bridge.invoke(command, args ?? {});
};
