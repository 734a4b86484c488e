import type { NetworkReport } from './network-classify.ts';
import { browserNetworkSource, type NetworkSource } from './network-status.ts';

/** Re-check while reachable, while not, and the limit of one probe. */
export const PROBE_INTERVAL_REACHABLE_MS = 60_000;
export const PROBE_INTERVAL_UNREACHABLE_MS = 5_000;
export const PROBE_TIMEOUT_MS = 10_000;

export interface ProbeOptions {
  /** The page whose HTTP 200 says the internet is reachable; it must allow the page's origin (CORS). */
  url: string;
  fetchImpl?: (url: string, init: RequestInit) => Promise<{ status: number }>;
  /** The connection itself (online, type); the browser's view by default. */
  base?: NetworkSource;
}

/**
 * The network facility with internet reachability: the connection reports of `base`, each with the answer of a
 * probe of `url`. Listeners hear a report after every probe: every 60 s while reachable, every 5 s while not, and
 * at once when the connection changes. A probe that takes longer than 10 s is aborted and counts as unreachable.
 */
export function createProbingNetworkSource(options: ProbeOptions): NetworkSource {
  const base = options.base ?? browserNetworkSource();
  const fetchImpl = options.fetchImpl ?? ((url: string, init: RequestInit) => fetch(url, init));
  let reachable: boolean | null = null;

  const probe = async (): Promise<boolean> => {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), PROBE_TIMEOUT_MS);
    try {
      const response = await fetchImpl(options.url, { signal: controller.signal, cache: 'no-store' });
      return response.status === 200;
    } catch {
      return false;
    } finally {
      clearTimeout(timer);
    }
  };

  const withReach = (report: NetworkReport): NetworkReport => ({
    ...report,
    internetReachable: report.connected === false ? false : reachable,
  });

  const check = async (): Promise<NetworkReport> => {
    const [report, ok] = await Promise.all([base.read(), probe()]);
    reachable = ok;
    return withReach(report);
  };

  return {
    read: check,
    subscribe(listener) {
      let stopped = false;
      let timer: ReturnType<typeof setTimeout> | undefined;
      const schedule = () => {
        clearTimeout(timer);
        timer = setTimeout(run, reachable === false ? PROBE_INTERVAL_UNREACHABLE_MS : PROBE_INTERVAL_REACHABLE_MS);
      };
      const run = () => {
        clearTimeout(timer);
        void check().then((report) => {
          if (stopped) return;
          listener(report);
          schedule();
        });
      };
      const stopBase = base.subscribe(run);
      schedule();
      return () => {
        stopped = true;
        clearTimeout(timer);
        stopBase();
      };
    },
  };
}
