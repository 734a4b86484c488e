/** How long profile setup waits for the agent conversation's first probe before it moves on. */
export const BIG_OCTOPUS_PROBE_WAIT_MS = 1000;

/**
 * The agent conversation's first probe, as far as others wait for it: the agent sync hands its first probe in,
 * and profile setup waits for it so the home screen it lands on already knows the conversation.
 */
export interface BigOctopusProbeGate {
  /** The first probe of this account started; the gate holds it until it settles. */
  trackFirstProbe(probe: Promise<unknown>): void;
  /**
   * Waits for a running first probe, at most 1000 ms; answers whether the account is still the one that
   * asked (false after a switch or sign-out). Answers true at once when no probe runs.
   */
  waitForCurrentBigOctopusProbe(): Promise<boolean>;
  reset(): void;
}

export function createBigOctopusProbeGate(
  timers: { setTimeout: typeof setTimeout; clearTimeout: typeof clearTimeout } = globalThis,
): BigOctopusProbeGate {
  let running: Promise<unknown> | null = null;
  let generation = 0;
  return {
    trackFirstProbe(probe) {
      const mine = probe.then(
        () => undefined,
        () => undefined,
      );
      running = mine;
      void mine.then(() => {
        if (running === mine) running = null;
      });
    },
    async waitForCurrentBigOctopusProbe() {
      const started = generation;
      const probe = running;
      if (probe) {
        let timer: ReturnType<typeof setTimeout> | undefined;
        const limit = new Promise<void>((resolve) => (timer = timers.setTimeout(resolve, BIG_OCTOPUS_PROBE_WAIT_MS)));
        await Promise.race([probe, limit]);
        timers.clearTimeout(timer);
      }
      return generation === started;
    },
    reset() {
      generation += 1;
      running = null;
    },
  };
}
