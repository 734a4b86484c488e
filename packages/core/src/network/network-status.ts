import { classifyNetworkChange, type NetworkReport } from './network-classify.ts';

export type { NetworkReport, NetworkType, NetworkSignals } from './network-classify.ts';
export { classifyNetworkChange } from './network-classify.ts';

/** The platform's network facility: the current state and a change feed. */
export interface NetworkSource {
  read(): Promise<NetworkReport>;
  subscribe(listener: (report: NetworkReport) => void): () => void;
}

export interface NetworkSnapshot {
  network_type: string;
  network_subtype: string | null;
  is_internet_reachable: 'true' | 'false' | 'unknown';
}

type Listener = () => void;

const UNKNOWN_SNAPSHOT: NetworkSnapshot = {
  network_type: 'unknown',
  network_subtype: null,
  is_internet_reachable: 'unknown',
};

let previous: NetworkReport | null = null;
let snapshot: NetworkSnapshot = UNKNOWN_SNAPSHOT;
let unsubscribe: (() => void) | null = null;
const disconnectListeners = new Set<Listener>();
const recoveryListeners = new Set<Listener>();
const internetRecoveryListeners = new Set<Listener>();

function notify(listeners: Set<Listener>): void {
  for (const listener of [...listeners]) {
    try {
      listener();
    } catch {
      // A listener's failure never stops the others.
    }
  }
}

function toSnapshot(report: NetworkReport): NetworkSnapshot {
  const reach = report.internetReachable;
  return {
    network_type: report.type,
    network_subtype: report.type === 'cellular' ? (report.cellularGeneration ?? 'unknown') : null,
    is_internet_reachable: reach === null ? 'unknown' : reach ? 'true' : 'false',
  };
}

/** Feeds one report through the classification; exported for sources that push reports themselves. */
export function reportNetworkChange(report: NetworkReport): void {
  const signals = classifyNetworkChange(previous, report);
  previous = report;
  snapshot = toSnapshot(report);
  if (signals.disconnect) notify(disconnectListeners);
  if (signals.recovery) notify(recoveryListeners);
  if (signals.internetRecovery) notify(internetRecoveryListeners);
}

/** The browser's own view: online/offline events and, where offered, the connection type. */
export function browserNetworkSource(): NetworkSource {
  const read = async (): Promise<NetworkReport> => {
    const nav = typeof navigator !== 'undefined' ? navigator : undefined;
    const online = nav && typeof nav.onLine === 'boolean' ? nav.onLine : null;
    const connectionType = (nav as { connection?: { type?: string } } | undefined)?.connection?.type;
    const known = ['wifi', 'cellular', 'ethernet', 'bluetooth', 'wimax', 'other', 'none'];
    const type = (
      connectionType && known.includes(connectionType) ? connectionType : online === false ? 'none' : 'unknown'
    ) as NetworkReport['type'];
    return { connected: online, internetReachable: online === false ? false : null, type };
  };
  return {
    read,
    subscribe: (listener) => {
      if (typeof window === 'undefined') return () => undefined;
      const onChange = () => void read().then(listener);
      window.addEventListener('online', onChange);
      window.addEventListener('offline', onChange);
      return () => {
        window.removeEventListener('online', onChange);
        window.removeEventListener('offline', onChange);
      };
    },
  };
}

/** Starts following the network once; later calls do nothing until tracking stops. */
export function startNetworkStatusTracking(source: NetworkSource = browserNetworkSource()): void {
  if (unsubscribe) return;
  unsubscribe = source.subscribe(reportNetworkChange);
  void source
    .read()
    .then((report) => {
      // A change that arrived first is newer than this initial reading.
      if (unsubscribe && previous === null) reportNetworkChange(report);
    })
    .catch(() => undefined);
}

export function stopNetworkStatusTracking(): void {
  unsubscribe?.();
  unsubscribe = null;
  previous = null;
  snapshot = UNKNOWN_SNAPSHOT;
}

export function isNetworkConnected(): boolean | null {
  return previous?.connected ?? null;
}

export function getNetworkStatusForTracking(): NetworkSnapshot {
  return { ...snapshot };
}

function addListener(set: Set<Listener>, listener: Listener): () => void {
  set.add(listener);
  return () => {
    set.delete(listener);
  };
}

export const subscribeNetworkDisconnect = (listener: Listener) => addListener(disconnectListeners, listener);
export const subscribeNetworkRecovery = (listener: Listener) => addListener(recoveryListeners, listener);
export const subscribeInternetRecovery = (listener: Listener) => addListener(internetRecoveryListeners, listener);
