import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBigOctopusProbeGate } from './big-octopus-probe.ts';

describe('waiting for the agent conversation probe', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('answers at once without a probe, waits for a running one, and at most 1000 ms', async () => {
    const gate = createBigOctopusProbeGate();
    await expect(gate.waitForCurrentBigOctopusProbe()).resolves.toBe(true);

    let settle!: () => void;
    gate.trackFirstProbe(new Promise<void>((resolve) => (settle = resolve)));
    let answered: boolean | null = null;
    void gate.waitForCurrentBigOctopusProbe().then((current) => (answered = current));
    await vi.advanceTimersByTimeAsync(500);
    expect(answered).toBeNull();
    settle();
    await vi.advanceTimersByTimeAsync(0);
    expect(answered).toBe(true);

    gate.trackFirstProbe(new Promise(() => undefined));
    answered = null;
    void gate.waitForCurrentBigOctopusProbe().then((current) => (answered = current));
    await vi.advanceTimersByTimeAsync(999);
    expect(answered).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(answered).toBe(true);
  });

  it('answers false when the account changed while waiting', async () => {
    const gate = createBigOctopusProbeGate();
    gate.trackFirstProbe(new Promise(() => undefined));
    const waiting = gate.waitForCurrentBigOctopusProbe();
    gate.reset();
    await vi.advanceTimersByTimeAsync(1000);
    await expect(waiting).resolves.toBe(false);
  });
});
