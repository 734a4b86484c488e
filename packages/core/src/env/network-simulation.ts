import { getAppStorage } from '../storage/app-storage.ts';
import type { Transport } from '../http/http-types.ts';

export const NETWORK_SIMULATION_STORAGE_KEY = '@lurq/network_simulation_v1';

export type NetworkSimulationProfile = 'off' | 'slow3g' | 'slow2g' | 'flaky' | 'custom';

/**
 * The developer pages' network simulator, switched off in this edition: it reports itself unsupported,
 * forgets any stored profile and leaves the transports untouched.
 */
export const networkSimulation = {
  supported: false as const,
  profile: 'off' as NetworkSimulationProfile,
  async hydrate(): Promise<void> {
    networkSimulation.profile = 'off';
    await getAppStorage().removeItem(NETWORK_SIMULATION_STORAGE_KEY);
  },
  setProfile(_profile: NetworkSimulationProfile): void {},
  wrapTransport: (transport: Transport): Transport => transport,
  wrapWebSocketFactory: <F>(factory: F): F => factory,
};

/** Web origins trusted for product web links; none in this edition. */
export function getWebTrust(): readonly string[] {
  return [];
}
