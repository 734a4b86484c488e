import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NetworkReport } from './network-classify.ts';
import {
  startNetworkStatusTracking,
  stopNetworkStatusTracking,
  subscribeInternetRecovery,
  type NetworkSource,
} from './network-status.ts';
import { createProbingNetworkSource } from './reachability-probe.ts';

const online: NetworkSource = {
  read: async (): Promise<NetworkReport> => ({ connected: true, internetReachable: null, type: 'ethernet' }),
  subscribe: () => () => undefined,
};

/** A probe page that answers 200 unless faulted; a hanging answer never comes. */
function probePage() {
  const page = { fault: null as null | 'status' | 'hang', times: [] as number[] };
  const fetchImpl = (_url: string, init: RequestInit) => {
    page.times.push(Date.now());
    if (page.fault === 'status') return Promise.resolve({ status: 503 });
    if (page.fault === 'hang') {
      return new Promise<{ status: number }>((_, reject) =>
        init.signal?.addEventListener('abort', () => reject(new Error('aborted'))),
      );
    }
    return Promise.resolve({ status: 200 });
  };
  return { page, fetchImpl };
}

beforeEach(() => vi.useFakeTimers({ now: 0 }));
afterEach(() => {
  stopNetworkStatusTracking();
  vi.useRealTimers();
});

describe('reachability probe', () => {
  it.each([
    ['answers with another status', 'status' as const],
    ['hangs past the 10 s limit', 'hang' as const],
  ])(
    're-checks every 5 s while the probe page %s, then every 60 s, telling of the recovery once',
    async (_n, fault) => {
      const { page, fetchImpl } = probePage();
      const recovered = vi.fn();
      subscribeInternetRecovery(recovered);
      startNetworkStatusTracking(createProbingNetworkSource({ url: 'http://probe', fetchImpl, base: online }));
      await vi.advanceTimersByTimeAsync(0);
      page.fault = fault;
      await vi.advanceTimersByTimeAsync(60_000);
      const outageStart = page.times.length;
      await vi.advanceTimersByTimeAsync(fault === 'hang' ? 30_000 : 10_000);
      expect(recovered).not.toHaveBeenCalled();
      page.fault = null;
      await vi.advanceTimersByTimeAsync(15_000);
      expect(recovered).toHaveBeenCalledTimes(1);
      const gaps = page.times.slice(outageStart - 1).map((at, i, all) => (i ? at - (all[i - 1] ?? 0) : 0));
      expect(gaps.slice(1, 3)).toEqual(fault === 'hang' ? [15_000, 15_000] : [5_000, 5_000]);
      // back to the slow pace: the next probe comes 60 s after the one that found the page again
      const before = page.times.length;
      const last = page.times.at(-1) ?? 0;
      await vi.advanceTimersByTimeAsync(last + 60_000 - Date.now() - 1);
      expect(page.times.length).toBe(before);
      await vi.advanceTimersByTimeAsync(1);
      expect(page.times.length).toBe(before + 1);
    },
  );
});
