export type NetworkType =
  'wifi' | 'cellular' | 'ethernet' | 'bluetooth' | 'wimax' | 'vpn' | 'other' | 'none' | 'unknown';

/** One report of the network facility; null stands for "unknown". */
export interface NetworkReport {
  connected: boolean | null;
  internetReachable: boolean | null;
  type: NetworkType;
  cellularGeneration?: '2g' | '3g' | '4g' | '5g' | null;
}

export interface NetworkSignals {
  disconnect: boolean;
  recovery: boolean;
  internetRecovery: boolean;
}

const NONE: NetworkSignals = { disconnect: false, recovery: false, internetRecovery: false };

function knownType(type: NetworkType | undefined): boolean {
  return type !== undefined && type !== 'unknown';
}

/** Which listeners a report wakes, given the previous report (null before the first). */
export function classifyNetworkChange(previous: NetworkReport | null, next: NetworkReport): NetworkSignals {
  if (next.connected === false) return { ...NONE, disconnect: previous?.connected !== false };
  if (next.connected !== true) return NONE;
  const typeChanged = knownType(previous?.type) && knownType(next.type) && previous?.type !== next.type;
  if (previous?.connected === false || typeChanged) return { ...NONE, recovery: true };
  if (previous?.internetReachable === false && next.internetReachable === true)
    return { ...NONE, internetRecovery: true };
  return NONE;
}
