import { BRIDGE_GLOBAL } from '@lurq/core';

interface Call {
  cmd: string;
  args: Record<string, unknown>;
}

/** The shell's bridge object as the page sees it; answers by command, records every call. */
export function installFakeBridge(answers: Record<string, (args: Record<string, unknown>) => unknown> = {}) {
  const calls: Call[] = [];
  const listeners = new Map<number, { event: string; handler: (event: { event: string; payload: unknown }) => void }>();
  let nextId = 1;
  (window as unknown as Record<string, unknown>)[BRIDGE_GLOBAL] = {
    invoke: async (cmd: string, args: Record<string, unknown> = {}) => {
      calls.push({ cmd, args });
      const answer = answers[cmd];
      return answer ? answer(args) : null;
    },
    listen: (event: string, handler: (event: { event: string; payload: unknown }) => void) => {
      listeners.set(nextId, { event, handler });
      return nextId++;
    },
    unlisten: (id: number) => void listeners.delete(id),
  };
  return {
    calls,
    of: (cmd: string) => calls.filter((call) => call.cmd === cmd).map((call) => call.args),
    emit(event: string, payload: unknown) {
      for (const listener of [...listeners.values()])
        if (listener.event === event) listener.handler({ event, payload });
    },
  };
}

export type FakeBridge = ReturnType<typeof installFakeBridge>;

/** Takes the fake bridge off the window again. */
export function removeFakeBridge(): void {
  delete (window as unknown as Record<string, unknown>)[BRIDGE_GLOBAL];
}
